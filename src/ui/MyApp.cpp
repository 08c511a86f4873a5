/*
 * Takes the application from start-up to quitting around one QML engine. preload() adds the import
 * path and begins compiling, build() installs the locale, fonts, routes, dialogs and image
 * providers before loading the root view, and run() then pushes the first page. shutDown() takes
 * the running parts down again.
 */
#include "MyApp.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>

#include "AppControl.h"
#include "AppPages.h"
#include "DialogHost.h"
#include "EventManager.h"
#include "MarkCacheFileUtils.h"
#include "RoundedPictureProvider.h"
#include "Router.h"
#include "SharedPlayer.h"
#include "TintedAssetProvider.h"
#include "TokenInvalidEvent.h"

namespace {
const char* const rootView = "qrc:/qt/qml/Tangliguo/Shell/Main.qml";
const char* const initialRoute = "/home";
}  // namespace

MyApp::MyApp(QObject* parent) : QObject(parent), _appControl(AppControl::instance()) {}

void MyApp::initState() {
    // The root view may be made before start-up registers the controller; take it now.
    _appControl = AppControl::instance();
    EventManager::instance().listen<TokenInvalidEvent>(this, [this](const TokenInvalidEvent& event) {
        _appControl->session()->onTokenInvalid(event.token);
    });
}

void MyApp::preload(QQmlApplicationEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QList<QUrl> views{QUrl(QString::fromLatin1(rootView))};
    for (const Router::Route& route : AppPages::routes()) {
        if (route.name == QLatin1String(initialRoute)) views << route.page;
    }
    // Each component is a child of this object, so it is freed with it.
    for (const QUrl& view : views)
        _preloaded << new QQmlComponent(&engine, view, QQmlComponent::Asynchronous, this);
}

QQuickWindow* MyApp::build(QQmlApplicationEngine& engine) {
    // Only QLocale objects constructed after this call pick up the new default, so it precedes the
    // load.
    QLocale::setDefault(resolveLocale(QLocale::system()));
    installFonts();
    Router::instance().setRoutes(AppPages::routes());
    DialogHost::instance().setDialogs(AppPages::dialogs());
    // The engine takes ownership of both providers.
    engine.addImageProvider(QLatin1String(RoundedPictureProvider::name), new RoundedPictureProvider);
    engine.addImageProvider(QLatin1String(TintedAssetProvider::name), new TintedAssetProvider);
    engine.load(QUrl(QString::fromLatin1(rootView)));
    // Null when the root view failed to load, and also when its root object is not a QQuickWindow.
    if (engine.rootObjects().isEmpty()) return nullptr;
    return qobject_cast<QQuickWindow*>(engine.rootObjects().first());
}

void MyApp::run() {
    Router::instance().push(QString::fromLatin1(initialRoute));
}

void MyApp::shutDown() {
    MarkCacheFileUtils::instance().stop();
    DialogHost::instance().closeAll();
    Router::instance().reset();
    // The player goes last: a playback session closed after this would find no player to read its
    // final position from.
    SharedPlayer::instance()->dispose();
}

QList<QLocale> MyApp::supportedLocales() {
    return {QLocale(QLocale::English, QLocale::UnitedStates),
            QLocale(QLocale::Chinese, QLocale::Switzerland)};
}

// Compares the language alone, so zh_TW gives Chinese (Switzerland), while de_DE matches nothing
// and falls back to US English.
QLocale MyApp::resolveLocale(const QLocale& system) {
    for (const QLocale& locale : supportedLocales()) {
        if (locale.language() == system.language()) return locale;
    }
    return supportedLocales().first();
}

void MyApp::installFonts() {
#ifdef Q_OS_WIN
    QFont::insertSubstitution(QStringLiteral("MSYH"), QStringLiteral("Microsoft YaHei"));
#else
    QFont::insertSubstitution(QStringLiteral("MSYH"), QStringLiteral("Noto Sans CJK SC"));
#endif
    QFont font(QStringLiteral("MSYH"));
    QGuiApplication::setFont(font);
}
