#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkReply>
#include <QStandardPaths>
#include <clocale>

#include "CleanState.h"

namespace {

// Ends what the tests left going, while the application lives: the controllers still registered are deleted,
// a call no test waited for is aborted so that its coroutine finishes, and so on until nothing new has
// started for a moment. Left alone, all of it would still be waiting when the process ends and the leak check
// would report it.
void settle(QCoreApplication& app) {
    CleanState::reset();
    QElapsedTimer quiet;
    QElapsedTimer total;
    quiet.start();
    total.start();
    while (quiet.elapsed() < 100 && total.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QNetworkReply*> replies = app.findChildren<QNetworkReply*>();
        for (QNetworkReply* reply : replies) reply->abort();
        if (!replies.isEmpty()) quiet.restart();
    }
}

// Keeps every library loaded so far loaded until the process ends. The OpenGL driver is loaded by the
// first window and unloaded when the application closes its display, before the leak check runs: what the
// driver still held in its globals then shows as leaks from a module the check can no longer name.
void keepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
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
    keepLoadedLibraries();
    return failed;
}
