/*
 * Runs the tests inside a QGuiApplication; the offscreen platform has to be chosen before that
 * object is constructed.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName("tangliguo-tests");
    QCoreApplication::setApplicationName("tangliguo-tests");
    return RUN_ALL_TESTS();
}
