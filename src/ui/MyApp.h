#pragma once

#include <QList>
#include <QLocale>
#include <QObject>

class AppControl;
class QQmlApplicationEngine;
class QQmlComponent;
class QQuickWindow;

// The root view: renews the token whenever the server rejects it, sets the theme font and locale, builds the
// window's content and starts on "/home".
class MyApp : public QObject {
    Q_OBJECT
public:
    explicit MyApp(QObject* parent = nullptr);

    // Subscribes to TokenInvalidEvent for the life of the application.
    void initState();
    // Sets the engine's import path and starts compiling the root view and the first page on its loader
    // thread, so that they are ready, or nearly, when build() and run() need them. Called before build().
    void preload(QQmlApplicationEngine& engine);
    // Loads the root view into the engine; the window it makes is returned, not yet shown.
    QQuickWindow* build(QQmlApplicationEngine& engine);
    // Pushes the initial route.
    void run();
    // Quitting, while the event loop still runs: tracking stops, every page's controllers close, the player
    // lets libmpv go. The viewing in progress is deliberately not reported: a report started now would never
    // be sent, and quitting is not leaving a page.
    void shutDown();

    // English (US) first, then Chinese with country CH; the system's language picks one.
    static QList<QLocale> supportedLocales();
    static QLocale resolveLocale(const QLocale& system);
    // The theme font family "MSYH" and what it stands for on this platform.
    static void installFonts();

private:
    AppControl* _appControl;
    // Kept for the run: the root view and the first page stay compiled while something refers to them.
    QList<QQmlComponent*> _preloaded;
};
