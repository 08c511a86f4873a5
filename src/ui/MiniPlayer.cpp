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
    const int height = qBound(minimumHeight, area.height() / 2, 640);
    const int width = height * 9 / 16;
    return {area.right() + 1 - margin - width, area.bottom() + 1 - margin - height, width, height};
}

QRect MiniPlayer::placeOnScreen() const {
    return placement(_screenArea());
}

QRect MiniPlayer::resized(const QRect& start, Qt::Edges edges, const QPoint& delta, const QRect& area) {
    const bool left = edges & Qt::LeftEdge;
    const bool right = edges & Qt::RightEdge;
    const bool top = edges & Qt::TopEdge;
    const bool bottom = edges & Qt::BottomEdge;
    // The height a drag asks for: a side drag asks through its width, a corner through whichever of the two
    // moved more.
    const int dx = left ? -delta.x() : right ? delta.x() : 0;
    const int dy = top ? -delta.y() : bottom ? delta.y() : 0;
    const int byWidth = (start.width() + dx) * 16 / 9;
    const int byHeight = start.height() + dy;
    const bool sideways = (left || right) && (!(top || bottom) || qAbs(dx) * 16 > qAbs(dy) * 9);
    int height = sideways ? byWidth : byHeight;

    // The fixed sides, and the room from them to the area's far sides.
    const bool growsLeft = left || !right;
    const bool growsUp = top;
    const int roomX = growsLeft ? start.right() + 1 - area.left() : area.right() + 1 - start.left();
    const int roomY = growsUp ? start.bottom() + 1 - area.top() : area.bottom() + 1 - start.top();
    const int largest = qMin(roomY, roomX * 16 / 9);
    height = qMax(minimumHeight, qMin(height, largest));
    const int width = height * 9 / 16;

    const int x = growsLeft ? start.right() + 1 - width : start.left();
    const int y = growsUp ? start.bottom() + 1 - height : start.top();
    return {x, y, width, height};
}

QRect MiniPlayer::resizeOnScreen(const QRect& start, int edges, const QPoint& delta) const {
    // The screen it is on, which it may have been moved to.
    const QScreen* screen = QGuiApplication::screenAt(start.center());
    return resized(start, Qt::Edges(edges), delta, screen ? screen->availableGeometry() : _screenArea());
}

QRect MiniPlayer::_screenArea() const {
    const QScreen* screen =
        _mainWindow && _mainWindow->screen() ? _mainWindow->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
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
