#pragma once

#include <QtQml/qqmlregistration.h>
#include <mpv/render.h>

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include "MpvCore.h"

// Small pictures of the episode for the seek bar's hover. An engine core of its own, paused, with no sound
// and no window, jumps to the key frame at or before the second asked for and draws it into memory. The core
// lives only while the pointer is over the bar and a short while after; it reads the episode's address with
// the player's hardened options, so it trusts and fetches exactly as the player does. Only the newest second
// asked for is fetched next; what was fetched is kept by whole second for a while.
class SeekPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player")
    // Whether there is a picture to show since the pointer came over the bar.
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY pictureChanged)
    // The whole second the picture shows, as the controls' clock writes it.
    Q_PROPERTY(QString pictureClock READ pictureClock NOTIFY pictureChanged)
    Q_PROPERTY(QImage picture READ picture NOTIFY pictureChanged)
    // Whether the preview's engine core exists.
    Q_PROPERTY(bool decoding READ decoding NOTIFY decodingChanged)
    // The file could not be read (refused, broken, unreachable): no pictures of it until the next hover.
    Q_PROPERTY(bool unreadable READ unreadable NOTIFY unreadableChanged)
    // How long the core outlives the pointer leaving the bar, so that a pointer coming straight back finds
    // it ready; and the least time between two jumps while the pointer moves (each costs a fetch and a
    // decode).
    Q_PROPERTY(int releaseMs MEMBER _releaseMs)
    Q_PROPERTY(int spacingMs MEMBER _spacingMs)
public:
    // Width of the pictures in pixels; their height follows the video's shape.
    static constexpr int pictureWidth = 160;
    // Seconds kept; seconds of one key frame share its picture (about 180 KiB for a vertical video).
    static constexpr int keptPictures = 32;

    // `authoritiesFile` as the player's.
    explicit SeekPreview(QString authoritiesFile, QObject* parent = nullptr);
    ~SeekPreview() override;

    // The address of the file the player plays; a new one drops the pictures of the last.
    void setAddress(const QString& url);

    // The pointer came over the bar, and left it.
    Q_INVOKABLE void enter();
    Q_INVOKABLE void leave();
    // The second under the pointer, taken into the file's length; while over the bar only. The first one
    // makes the core.
    Q_INVOKABLE void request(double seconds);

    bool hasPicture() const { return !_picture.isNull(); }
    const QImage& picture() const { return _picture; }
    QSize pictureSize() const { return _picture.size(); }
    QString pictureClock() const;
    bool decoding() const { return _core != nullptr; }
    bool unreadable() const { return _failed; }

signals:
    void pictureChanged();
    void decodingChanged();
    void unreadableChanged();

private:
    void _create();
    void _destroy();
    void _drainEvents();
    void _onEvents();
    void _onFrame();
    void _drawFrame();
    void _jumpIfDue();
    void _jump(qint64 second);
    QImage _render(QSize size);
    // The picture as kept: the same pixels kept for another second are shared.
    QImage _keep(qint64 second, const QImage& picture);
    void _show(qint64 second, const QImage& picture);
    void _setFailed(bool failed);
    qint64 _clamped(double seconds) const;

    QString _authoritiesFile;
    QString _address;
    int _releaseMs = 2000;
    int _spacingMs = 80;
    MpvCorePtr _core;
    mpv_render_context* _context = nullptr;
    bool _hovering = false;
    bool _loaded = false;
    bool _failed = false;
    double _duration = 0;
    QSize _videoSize;
    // The second asked for last, the one still to be fetched and the one the core is jumping to (-1 for
    // none), and whether a frame came that could not be drawn yet for want of the video's size.
    qint64 _asked = -1;
    qint64 _wanted = -1;
    qint64 _inFlight = -1;
    bool _frameWaiting = false;
    QElapsedTimer _sinceJump;
    QTimer _spacing;
    QTimer _release;
    QHash<qint64, QImage> _kept;
    // Kept seconds, the one used longest ago first.
    QList<qint64> _keptOrder;
    QImage _picture;
    qint64 _pictureSecond = 0;
};
