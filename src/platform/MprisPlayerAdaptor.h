/*
 * Declares the D-Bus face of the player: the properties, slots and signal named here are what
 * clients on the bus see, so renaming one changes the interface. The getters and slots forward to
 * a media session. The properties carry no notify signal; MprisService sends their changes.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

class MediaSession;

// org.mpris.MediaPlayer2.Player over a media session.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPlay)
    Q_PROPERTY(bool CanSeek READ canPlay)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    // `parent` is the object registered on the bus, and it owns the adaptor.
    MprisPlayerAdaptor(QObject* parent, MediaSession* session);

    QString playbackStatus() const;
    double rate() const;
    // A rate between or beyond the player's steps plays at the nearest of them.
    void setRate(double rate);
    double minimumRate() const;
    double maximumRate() const;
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    // In microseconds, like the offset of Seek and the argument of Seeked.
    qlonglong position() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    // Also answers CanPause and CanSeek, so the three always agree.
    bool canPlay() const;
    bool canControl() const { return true; }

    // The trackid of the episode playing.
    QDBusObjectPath trackPath() const;

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    // Only the service's own episodes play here.
    void OpenUri(const QString&) {}

signals:
    // Sent when the session reports a jump, not as playback runs on.
    void Seeked(qlonglong position);

private:
    // Not owned; it must outlive the adaptor, which uses it without a null check.
    MediaSession* _session;
};
