/*
 * Runs the Google Test cases under a Qt application without a display; the platform variable is
 * set before QGuiApplication, whose constructor reads it.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("no_proxy", "127.0.0.1,localhost");
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName("tangliguo-tests");
    QCoreApplication::setApplicationName("tangliguo-home-tests");
    return RUN_ALL_TESTS();
}
