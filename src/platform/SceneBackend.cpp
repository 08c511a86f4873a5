/*
 * Turns a renderer setting into a renderer kind, examining the machine only for "auto". isName and
 * parse must accept the same words, and both compare case-sensitively.
 */
#include "SceneBackend.h"

#include <QDir>
#include <QFileInfo>

bool SceneBackend::isName(const QString& setting) {
    return setting == QLatin1String("opengl") || setting == QLatin1String("software") ||
           setting == QLatin1String("auto");
}

std::optional<SceneBackend::Kind> SceneBackend::parse(const QString& setting) {
    if (setting == QLatin1String("opengl")) return Kind::OpenGL;
    if (setting == QLatin1String("software")) return Kind::Software;
    if (setting == QLatin1String("auto")) return detect();
    return std::nullopt;
}

SceneBackend::Kind SceneBackend::detect(const QString& deviceDir) {
    // Unset or non-numeric text reads as 0, so detection goes on.
    if (qEnvironmentVariableIntValue("LIBGL_ALWAYS_SOFTWARE") != 0) return Kind::Software;
    // Device nodes are not regular files; QDir::System is what makes entryList include them.
    const QDir dri(deviceDir + QStringLiteral("/dri"));
    const bool renderNode =
        !dri.entryList({QStringLiteral("renderD*")}, QDir::Files | QDir::System).isEmpty();
    const bool nvidia = QFileInfo::exists(deviceDir + QStringLiteral("/nvidiactl"));
    return renderNode || nvidia ? Kind::OpenGL : Kind::Software;
}
