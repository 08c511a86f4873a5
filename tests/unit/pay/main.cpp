/*
 * Runs the tests inside a Qt GUI application that needs no display, with loopback addresses kept
 * off any proxy.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    // Must precede the application object, which picks its platform on construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName("tangliguo-tests");
    QCoreApplication::setApplicationName("tangliguo-pay-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
