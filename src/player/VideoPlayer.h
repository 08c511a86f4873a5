#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The one shared video player as the page controller sees it. The engine behind it lives in a module that
// is loaded on first use, so this interface carries no engine types.
class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;

    // The QObject the video view binds to. It signals pausedChanged(), positionChanged(), durationChanged(),
    // volumeChanged(), mutedChanged(), speedChanged() and speedHeldChanged().
    virtual QObject* object() = 0;

    // Stops what plays and loads the address paused at startSeconds. onOpened runs once the file is loaded,
    // and never when a later open replaced it first. Addresses other than plain http/https are refused
    // (false).
    virtual bool open(const QString& url, qint64 startSeconds, std::function<void()> onOpened) = 0;
    bool open(const QString& url, std::function<void()> onOpened) {
        return open(url, 0, std::move(onOpened));
    }
    // Lets the engine start reading the file that follows the one playing: when that one ends, playback goes
    // on into it without a gap, and an open() of the same address then takes it over instead of loading it
    // again. Replaces an earlier one. False when refused (the address, or no file playing).
    virtual bool prefetch(const QString& url) = 0;
    // Forgets what prefetch() prepared; if playback already went on into it, it stops there.
    virtual void dropPrefetch() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Plays the opened file unless a pause was asked for since it was opened: a pause asked while an episode
    // loads holds.
    virtual void start() = 0;
    virtual void seekTo(double seconds) = 0;
    // Current position in whole seconds, 0 when unknown.
    virtual qint64 positionSeconds() const = 0;
    // Length of the loaded file in whole seconds, 0 when unknown.
    virtual qint64 durationSeconds() const = 0;
    // Neither the file nor the playlist loops.
    virtual void setNoRepeat() = 0;
    // Runs with true whenever a file plays to its end.
    virtual void onCompleted(std::function<void(bool)> handler) = 0;
    // The reason onFailed gives when the server's TLS certificate was refused: trying again cannot help.
    static inline const QString certificateRefusedReason = QStringLiteral("certificate refused");
    // Runs when an opened file cannot be played (unreachable, undecodable, a refused certificate) or its
    // stream broke off early.
    virtual void onFailed(std::function<void(QString)> handler) = 0;
    // Runs with true when playback waits for data that does not come, and with false when it flows again.
    virtual void onStalled(std::function<void(bool)> handler) = 0;
    // Runs when the user asks the controls to play or pause.
    virtual void onPlayTapped(std::function<void()> handler) = 0;

    // Plays or pauses as the controls' button does.
    virtual void togglePause() = 0;
    virtual void seekBy(double seconds) = 0;
    virtual bool paused() const = 0;
    // Volume 0 … 100 and mute, as last asked for.
    virtual int volume() const = 0;
    virtual void setVolume(int volume) = 0;
    virtual bool muted() const = 0;
    virtual void setMuted(bool muted) = 0;
    // Runs when the volume or mute is asked to change (the controls, a key), not when the engine reports it.
    virtual void onVolumeAsked(std::function<void()> handler) = 0;
    // The chosen speed, one of PlaybackSpeed::steps (others are taken to the nearest); pitch is kept. While
    // held, playback runs at PlaybackSpeed::held and the chosen speed stays as it was.
    virtual double speed() const = 0;
    virtual void setSpeed(double speed) = 0;
    virtual bool speedHeld() const = 0;
    virtual void setSpeedHeld(bool held) = 0;
    // Runs when the chosen speed is asked to change, not for a hold.
    virtual void onSpeedAsked(std::function<void()> handler) = 0;
};

#define VideoPlayer_iid "tangliguo.VideoPlayer/1.0"
Q_DECLARE_INTERFACE(VideoPlayer, VideoPlayer_iid)
