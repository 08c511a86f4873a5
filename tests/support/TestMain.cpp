#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStandardPaths>
#include <clocale>

// The main of every client test program: a GUI application (offscreen unless the test names a display
// platform), loopback traffic past any system proxy, the numeric locale libmpv needs, and standard folders
// apart from the user's.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("no_proxy", "127.0.0.1,localhost");
    qputenv("NO_PROXY", "127.0.0.1,localhost");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("tangliguo-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("tangliguo-tests"));
    return RUN_ALL_TESTS();
}
