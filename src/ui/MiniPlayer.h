#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWindow>

class PlayerKeys;

// The mini-player of the video page: a small window on top of the others that shows the page's one player
// while the main window may be minimised. It decides when the mini-player may open and what brings the
// full window back: its own button or keys, any dialog (a locked episode asks in the full window) and the
// player going away; it closes with the page. The player itself is not touched: it plays on at its second,
// and only its picture moves between the windows.
class MiniPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video page")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    // The window brought back, restored if minimised, when the mini-player closes.
    Q_PROPERTY(QWindow* mainWindow READ mainWindow WRITE setMainWindow NOTIFY mainWindowChanged)
public:
    // Keys pressed in the mini-player do what they do on the page, through `keys`.
    MiniPlayer(PlayerKeys* keys, QObject* parent);

    bool isOpen() const { return _open; }

    // Opens the mini-player, leaving full screen; false when it cannot open now: no player, already open, a
    // dialog waits for an answer, or the page closed.
    Q_INVOKABLE bool show();
    // Back to the full window: the mini-player closes and the main window comes back.
    Q_INVOKABLE void close();
    // The mini-player's key in the full window: opens it, or goes back when it is open.
    void toggle();
    // Keys pressed in the mini-player window: Esc and the mini-player's own key go back to the full window,
    // the full-screen key goes back into full screen, the help overlay has no room here; the rest is the
    // page's. False when the key means nothing.
    Q_INVOKABLE bool press(int key, int modifiers, bool autoRepeat = false);
    Q_INVOKABLE bool release(int key, int modifiers, bool autoRepeat = false);

    // The page has a player to show, or no longer has one (which closes the mini-player).
    void setPlayerShown(bool shown);
    // The page goes away: the mini-player closes for good, leaving the main window as it is.
    void pageClosed();

    // Where the mini-player goes on a screen whose free area is `area`: upright like the episodes, half the
    // area's height within 320 … 640, at the bottom right corner with a margin.
    static QRect placement(const QRect& area);
    // That place on the main window's screen.
    Q_INVOKABLE QRect placeOnScreen() const;
    static constexpr int margin = 24;
    static constexpr int minimumHeight = 320;

    // The window `start` resized by a drag of its `edges` by `delta` inside the free area `area`: it stays
    // upright like the episodes, the side or corner opposite the drag stays where it is (a drag of one side
    // keeps the top, or the right), and it grows no further than the area lets it nor shrinks below the
    // smallest place.
    static QRect resized(const QRect& start, Qt::Edges edges, const QPoint& delta, const QRect& area);
    // The same on the main window's screen; `edges` as Qt::Edges flags.
    Q_INVOKABLE QRect resizeOnScreen(const QRect& start, int edges, const QPoint& delta) const;

    QWindow* mainWindow() const { return _mainWindow; }
    void setMainWindow(QWindow* window);

signals:
    void openChanged();
    void mainWindowChanged();

private:
    void _setOpen(bool open);
    QRect _screenArea() const;

    PlayerKeys* _keys;
    QPointer<QWindow> _mainWindow;
    bool _open = false;
    bool _playerShown = false;
    bool _pageClosed = false;
};
