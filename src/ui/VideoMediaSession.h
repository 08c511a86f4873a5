#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>

#include "MediaSession.h"

class VideoLogic;
class VideoPlayer;

// The video page as the desktop's media controls see it: the drama and episode playing, the shared player's
// state, and episode steps through the same decision as a tap on a tile. On the session bus (MPRIS) while it
// lives.
class VideoMediaSession : public MediaSession {
    Q_OBJECT
public:
    explicit VideoMediaSession(VideoLogic* logic);

    Status status() const override;
    Track track() const override;
    qint64 positionMicros() const override;
    double volume() const override;
    void setVolume(double volume) override;
    double rate() const override;
    void setRate(double rate) override;
    bool canGoNext() const override;
    bool canGoPrevious() const override;
    bool canPlay() const override;

    void play() override;
    void pause() override;
    void playPause() override;
    void stop() override;
    void next() override;
    void previous() override;
    void seekBy(qint64 micros) override;
    void setPosition(qint64 micros) override;
    void raise() override;

private slots:
    void _onStatus();
    void _onPosition();

private:
    VideoPlayer* _player() const;
    void _followPlayer();
    void _fetchCover();
    QCoro::Task<> _fetchCover(QString url);

    VideoLogic* _logic;
    QPointer<QObject> _followed;
    bool _stopped = false;
    qint64 _lastSeconds = 0;
    QString _coverUrl;
    QString _coverFile;
};
