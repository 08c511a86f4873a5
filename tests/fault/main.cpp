#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStandardPaths>

#include "TestDisk.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Before any thread exists: a process with threads cannot take a mount namespace of its own.
    TestDisk::enterPrivateMounts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A system proxy would otherwise take the loopback traffic too.
    qputenv("no_proxy", "127.0.0.1,localhost");
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName("tangliguo-tests");
    QCoreApplication::setApplicationName("tangliguo-fault-tests");
    return RUN_ALL_TESTS();
}
