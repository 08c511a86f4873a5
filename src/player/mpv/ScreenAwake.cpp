/*
 * Turns changes of the active flag into a request to keep the display on and its withdrawal. On
 * Windows both are immediate calls. Elsewhere the request is answered later over the session bus
 * with a cookie, which must be kept because the withdrawal has to name it.
 */
#include "ScreenAwake.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace {
#ifndef Q_OS_WIN
QDBusMessage screenSaverCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}
#endif
}  // namespace

ScreenAwake::~ScreenAwake() {
    if (_active) _release();
}

void ScreenAwake::setActive(bool active) {
    if (_active == active) return;
    _active = active;
    if (active) {
        _inhibit();
    } else {
        _release();
    }
}

#ifdef Q_OS_WIN
void ScreenAwake::_inhibit() {
    // ES_CONTINUOUS makes the state last until the next such call. The state belongs to the
    // calling thread, so request and withdrawal must come from the same one.
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
}

void ScreenAwake::_release() {
    SetThreadExecutionState(ES_CONTINUOUS);
}
#else
void ScreenAwake::_inhibit() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Off and on again before the reply sends no second request: the first reply then finds the
    // flag set and keeps its cookie.
    if (!bus.isConnected() || _cookie != 0 || _waitingForCookie) return;
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << QStringLiteral("tangliguo") << QStringLiteral("playing a video");
    _waitingForCookie = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        _waitingForCookie = false;
        const QDBusPendingReply<uint> reply = *done;
        if (reply.isError()) return;
        _cookie = reply.value();
        // Playback stopped while the bus answered.
        if (!_active) _release();
    });
}

void ScreenAwake::_release() {
    // While a request is still pending there is no cookie to return; the reply handler comes back
    // here once it has one.
    if (_cookie == 0) return;
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << _cookie;
    _cookie = 0;
    QDBusConnection::sessionBus().asyncCall(call);
}
#endif
