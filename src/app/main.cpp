#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "AppControl.h"
#include "Config.h"
#include "ControllerRegistry.h"
#include "HttpManager.h"
#include "LinkOpener.h"
#include "MyApp.h"
#include "PictureCache.h"
#include "PlayerFactory.h"
#include "QmlPlugins.h"
#include "SceneBackend.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "Transport.h"
#include "TrustStore.h"
#include "WindowUtil.h"

Q_LOGGING_CATEGORY(lcStartup, "tangliguo.startup", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWindowFrames, "tangliguo.window.frames", QtWarningMsg)

namespace {
// What a manager opens at most to one host over HTTP/1.1.
constexpr int startConnections = 6;

QStringList rawArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Steps after the toolkit is up, in order: the captcha client's host, the controller, the stored session, the
// expiry check, the window and the root view. Only the session load is waited for.
QCoro::Task<> startUp(QQmlApplicationEngine* engine, MyApp* app, LinkOpener* links, QString link) {
    // The first screen sends about ten requests and asks for dozens of pictures as soon as it shows: their
    // connections open while the window is made.
    Transport::preconnect(Config::instance().host, startConnections);
    PictureCache::instance().preconnect(Config::instance().pictureHost, startConnections);
    HttpManager::baseUrl = Config::instance().host;
    AppControl* appControl =
        ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
    Config::instance().tokenSource = [appControl] { return appControl->session()->localInfo.token; };
    co_await appControl->session()->initLocalInfo();
    appControl->session()->tokenExpired();

    app->initState();
    QQuickWindow* window = app->build(*engine);
    if (!window) {
        QCoreApplication::exit(1);
        co_return;
    }
    QObject::connect(
        window, &QQuickWindow::frameSwapped, appControl,
        [appControl] {
            qCInfo(lcStartup) << "first frame";
            appControl->onReady();
            // The icon comes right after the first frame: reading it loads every picture format plugin with
            // its libraries, which the first frame does without.
            QMetaObject::invokeMethod(
                qApp,
                [] { QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/images/app_icon.png"))); },
                Qt::QueuedConnection);
        },
        Qt::SingleShotConnection);
    // Each frame put on screen, on the monotonic clock to the microsecond: the benchmarks' spacing of frames
    // is finer than the whole milliseconds of the log's own times.
    if (lcWindowFrames().isDebugEnabled()) {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [] {
                const std::chrono::duration<double> now = std::chrono::steady_clock::now().time_since_epoch();
                qCDebug(lcWindowFrames, "window frame %.6f", now.count());
            },
            Qt::DirectConnection);
    }
    WindowUtil::init(window);
    app->run();
    if (!link.isEmpty()) links->open(link);
}
}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Before any thread starts: by default each thread that allocates may get an arena of its own (up to
    // eight a core), and the player's short-lived decoder threads, a new set at every episode, leave each one
    // holding freed memory; resident memory then climbs episode after episode. Each arena more keeps
    // memory freed by the threads it serves: two held 10-25 MiB less than four while playing, with no frame
    // lost.
    mallopt(M_ARENA_MAX, 2);
#endif
    // Settings first: --help and bad options must work without a display.
    const Settings::Result settings = Settings::apply(rawArguments(argc, argv));
    if (settings.outcome != Settings::Outcome::Run) {
        std::fputs(qPrintable(settings.message + QLatin1Char('\n')),
                   settings.outcome == Settings::Outcome::ExitOk ? stdout : stderr);
        return settings.outcome == Settings::Outcome::ExitOk ? 0 : 2;
    }
    // The request pipeline, pictures and the captcha read the added authorities from Qt's default TLS
    // configuration; the player reads them from a file.
    PlayerFactory::authoritiesFile = TrustStore::bundleFile();

    // With OpenGL the web view shares the windows' contexts. The software renderer needs no OpenGL until an
    // agreement opens (see WebUtils): a shared context made here would load the GL driver on every start.
    const bool software = SceneBackend::parse(Config::instance().renderer) == SceneBackend::Kind::Software;
    QQuickWindow::setGraphicsApi(software ? QSGRendererInterface::Software : QSGRendererInterface::OpenGL);
    if (!software) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setOrganizationName(QStringLiteral("tangliguo"));
    QCoreApplication::setApplicationName(QStringLiteral("tangliguo"));
    QGuiApplication application(argc, argv);
    // The software renderer paints with Qt's raster engine, which splits every large fill into pieces on the
    // global thread pool and waits for them: on a machine of many cores each frame wakes a dozen threads for
    // a few hundred microseconds of work, and waking them costs more than the work. Two keep the pieces in
    // parallel at a fraction of the wake-ups.
    if (software) QThreadPool::globalInstance()->setMaxThreadCount(qMin(2, QThread::idealThreadCount()));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("糖栗果视频"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tangliguo.Tangliguo"));
    // No picture from outside, whatever path it takes, may make the decoder allocate more than this.
    QImageReader::setAllocationLimit(PictureCache::decodeLimitMiB);
    // libmpv parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");

    // The root view compiles while start-up goes on.
    QQmlApplicationEngine engine;
    MyApp app;
    app.preload(engine);

    // A second launch for the same session record hands over and leaves: two windows would overwrite each
    // other's record.
    SingleInstance instance(SingleInstance::defaultKey(), SingleInstance::defaultRuntimeDir());
    // The running instance is handed the link alone: this launch's options are not its own.
    QStringList handedOver{QCoreApplication::arguments().value(0)};
    if (!settings.link.isEmpty()) handedOver << settings.link;
    switch (instance.start(handedOver)) {
        case SingleInstance::Role::HandedOff:
            return 0;
        case SingleInstance::Role::Failed:
            std::fputs("tangliguo is already running but does not answer\n", stderr);
            return 1;
        case SingleInstance::Role::Unsafe:
            std::fputs("tangliguo cannot make a private folder for its lock and socket\n", stderr);
            return 1;
        case SingleInstance::Role::Primary:
            break;
    }
    // The toolkit's accessibility bridge connects to the session bus while the root view is made and waits
    // for it; without a known bus address libdbus first runs dbus-launch, several milliseconds. Connected
    // here on a thread of its own, that wait falls while the root view still compiles. Joined when main
    // returns.
    std::jthread sessionBus([] { QDBusConnection::sessionBus(); });

    LinkOpener links;
    QObject::connect(&instance, &SingleInstance::activated, &engine,
                     [&engine, &links](const QStringList& arguments) {
                         if (engine.rootObjects().isEmpty()) return;
                         if (auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first()))
                             WindowUtil::raise(window);
                         if (arguments.size() > 1) links.open(arguments.at(1));
                     });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &app, &MyApp::shutDown);
    startUp(&engine, &app, &links, settings.link);
    const int code = QGuiApplication::exec();
    ControllerRegistry::instance().clear();
    return code;
}
