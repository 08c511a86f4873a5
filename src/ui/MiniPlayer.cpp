#include "MiniPlayer.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>

#include "DialogHost.h"
#include "PlayerKeys.h"
#include "WindowUtil.h"

Q_DECLARE_LOGGING_CATEGORY(lcVideo)

MiniPlayer::MiniPlayer(PlayerKeys* keys, QObject* parent) : QObject(parent), _keys(keys) {
    // A dialog (a locked episode's, the login) needs the full window, where its page is.
    connect(&DialogHost::instance(), &DialogHost::opened, this, &MiniPlayer::close);
}

bool MiniPlayer::show() {
    if (_open || !_playerShown || _pageClosed || DialogHost::instance().depth() > 0) return false;
    _keys->setFullScreen(false);
    _setOpen(true);
    qCInfo(lcVideo) << "mini-player opened";
    return true;
}

void MiniPlayer::close() {
    if (!_open) return;
    _setOpen(false);
    if (_mainWindow) WindowUtil::raise(_mainWindow);
    qCInfo(lcVideo) << "back to the full window";
}

bool MiniPlayer::press(int key, int modifiers, bool autoRepeat) {
    switch (PlayerKeys::actionFor(key, modifiers)) {
        case PlayerKeys::Action::Escape:
        case PlayerKeys::Action::MiniPlayer:
            close();
            return true;
        case PlayerKeys::Action::FullScreen:
            close();
            _keys->setFullScreen(true);
            return true;
        case PlayerKeys::Action::Help:
            return true;
        default:
            return _keys->press(key, modifiers, autoRepeat);
    }
}

bool MiniPlayer::release(int key, int modifiers, bool autoRepeat) {
    return _keys->release(key, modifiers, autoRepeat);
}

void MiniPlayer::toggle() {
    if (_open) {
        close();
    } else {
        show();
    }
}

void MiniPlayer::setPlayerShown(bool shown) {
    _playerShown = shown;
    if (!shown) close();
}

// The page goes by a route change in the main window, or as the application quits: nothing to bring back.
void MiniPlayer::pageClosed() {
    _pageClosed = true;
    if (_open) _setOpen(false);
}

QRect MiniPlayer::placement(const QRect& area) {
    const int height = qBound(320, area.height() / 2, 640);
    const int width = height * 9 / 16;
    return {area.right() + 1 - margin - width, area.bottom() + 1 - margin - height, width, height};
}

QRect MiniPlayer::placeOnScreen() const {
    const QScreen* screen =
        _mainWindow && _mainWindow->screen() ? _mainWindow->screen() : QGuiApplication::primaryScreen();
    return placement(screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720));
}

void MiniPlayer::setMainWindow(QWindow* window) {
    if (_mainWindow == window) return;
    _mainWindow = window;
    emit mainWindowChanged();
}

void MiniPlayer::_setOpen(bool open) {
    _open = open;
    emit openChanged();
}
