#pragma once

#include <QObject>
#include <QString>

// What the desktop's media controls see of the video playing and may ask of it, free of the page and the
// engine behind it.
class MediaSession : public QObject {
    Q_OBJECT
public:
    enum class Status { Stopped, Playing, Paused };
    struct Track {
        QString id;  // stable while the same episode plays; letters, digits and '_' only
        QString title;
        QString album;
        QString artUrl;  // a local file, or empty
        qint64 lengthMicros = 0;
    };

    using QObject::QObject;

    virtual Status status() const = 0;
    virtual Track track() const = 0;
    virtual qint64 positionMicros() const = 0;
    // 0 … 1.
    virtual double volume() const = 0;
    virtual void setVolume(double volume) = 0;
    // The speed playing (1 is normal), and the speed asked for: one of the player's steps.
    virtual double rate() const = 0;
    virtual void setRate(double rate) = 0;
    virtual bool canGoNext() const = 0;
    virtual bool canGoPrevious() const = 0;
    virtual bool canPlay() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playPause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    virtual void seekBy(qint64 micros) = 0;
    virtual void setPosition(qint64 micros) = 0;
    // Brings the app's window to the front.
    virtual void raise() = 0;

signals:
    void statusChanged();
    void trackChanged();
    void volumeChanged();
    void rateChanged();
    // The position jumped (a seek), not the clock running on.
    void seeked(qint64 positionMicros);
};
