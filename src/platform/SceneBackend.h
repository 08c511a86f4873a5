#pragma once

#include <QString>
#include <optional>

// Which renderer draws the windows. Without a GPU, OpenGL is Mesa's software rasteriser, and Qt Quick's
// OpenGL path fills every pixel of the window for any change: a whole full-screen window for each video
// frame. Qt Quick's own software renderer repaints only the parts that changed.
class SceneBackend {
public:
    enum class Kind { OpenGL, Software };

    // Whether a setting names a renderer: "opengl", "software" or "auto". Looks at nothing on the machine.
    static bool isName(const QString& setting);
    // The renderer a setting names, "auto" resolved to what this machine has. Nothing for any other name.
    static std::optional<Kind> parse(const QString& setting);

    // "auto": OpenGL where the machine shows a GPU (a DRM render node or the NVIDIA device) and Mesa is not
    // told to draw in software.
    static Kind detect(const QString& deviceDir = QStringLiteral("/dev"));
};
