/*
 * Checks how the renderer is chosen, by name or by looking for a GPU. Detection takes the device
 * folder as a parameter, so the tests build small folders of their own and the answer does not
 * depend on the machine's hardware.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "SceneBackend.h"

namespace {

using Kind = SceneBackend::Kind;

// Names must match exactly, including case. What "auto" resolves to depends on the machine, so
// only the presence of a result is checked.
TEST(SceneBackendTest, NamedRenderersAndUnknownNames) {
    EXPECT_EQ(SceneBackend::parse("opengl"), Kind::OpenGL);
    EXPECT_EQ(SceneBackend::parse("software"), Kind::Software);
    EXPECT_TRUE(SceneBackend::parse("auto").has_value());
    for (const char* bad : {"", "OpenGL", "vulkan", "soft ware"})
        EXPECT_FALSE(SceneBackend::parse(bad)) << bad;
}

// A GPU shows as a DRM render node or the NVIDIA control device; Mesa told to draw in software has none.
TEST(SceneBackendTest, AutoPicksOpenGLOnlyWhereAGpuShows) {
    const struct {
        const char* devices;  // files made under the device folder, ';'-separated
        const char* forcedSoftware;
        Kind expected;
    } cases[] = {
        {"", "", Kind::Software},
        {"dri/card0", "", Kind::Software},
        {"dri/card0;dri/renderD128", "", Kind::OpenGL},
        {"nvidiactl", "", Kind::OpenGL},
        {"dri/renderD128", "1", Kind::Software},
        {"dri/renderD128", "0", Kind::OpenGL},
    };
    const QByteArray saved = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.devices) + " / LIBGL_ALWAYS_SOFTWARE=" + c.forcedSoftware);
        QTemporaryDir dev;
        ASSERT_TRUE(dev.isValid());
        for (const QString& path : QString::fromLatin1(c.devices).split(';', Qt::SkipEmptyParts)) {
            // Creates parents such as dri first, because opening a file for writing does not
            // create folders.
            QDir(dev.path()).mkpath(QFileInfo(path).path());
            QFile device(dev.filePath(path));
            ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        }
        // Set in every round, even to an empty text, so that no row inherits the value of the one
        // before. "0" counts as not forced.
        qputenv("LIBGL_ALWAYS_SOFTWARE", c.forcedSoftware);
        EXPECT_EQ(SceneBackend::detect(dev.path()), c.expected);
    }
    qputenv("LIBGL_ALWAYS_SOFTWARE", saved);
}

}  // namespace
