#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QNetworkReply>
#include <QStandardPaths>
#include <clocale>

namespace {

// Ends what the tests left going, while the application lives: controllers let go are deleted on a zero
// timer, a call no test waited for is aborted so that its coroutine finishes, and so on until two rounds
// start nothing new. Left alone, all of it would still be waiting when the process ends and the leak check
// would report it.
void settle(QCoreApplication& app) {
    for (int round = 0, quiet = 0; quiet < 2 && round < 200; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QNetworkReply*> replies = app.findChildren<QNetworkReply*>();
        for (QNetworkReply* reply : replies) reply->abort();
        quiet = replies.isEmpty() ? quiet + 1 : 0;
    }
}

}  // namespace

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
    const int failed = RUN_ALL_TESTS();
    settle(app);
    return failed;
}
