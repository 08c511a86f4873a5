/*
 * Plays the part of the video player in tests: addresses, start times, pause, volume and speed are
 * kept in public fields that a test reads or sets directly. An episode change runs through
 * prefetch(), finish() and open(): finish() moves the address from next to wentOnTo and calls
 * completed, and an open() of that same address takes it over instead of starting afresh. The
 * handler for completed has to be set before finish(), which calls it without a check.
 */
#pragma once

#include <QObject>
#include <algorithm>
#include <utility>

#include "VideoPlayer.h"

// A player without an engine: records what the page asked and lets a test finish an episode.
class FakePlayer : public QObject, public VideoPlayer {
    Q_OBJECT
    Q_INTERFACES(VideoPlayer)
public:
    FakePlayer() { ++alive; }
    ~FakePlayer() override { --alive; }

    QObject* object() override { return this; }
    using VideoPlayer::open;
    // The exchange empties wentOnTo whether or not the address matches, so a takeover is on offer
    // to one open() only. Taking over ignores startSeconds and leaves opened, starts and position
    // alone, while another address falls through to a fresh start.
    bool open(const QString& url, qint64 startSeconds, std::function<void()> onOpened) override {
        // Taken over where it plays, as the engine went on into it.
        if (!wentOnTo.isEmpty() && std::exchange(wentOnTo, QString()) == url) {
            pauseAsked = false;
            adopted.append(url);
            current = url;
            onOpened();
            return true;
        }
        pauseAsked = false;
        wentOnTo.clear();
        next.clear();
        opened.append(url);
        current = url;
        starts.append(startSeconds);
        position = startSeconds;
        setPaused(true);
        onOpened();
        return true;
    }
    bool prefetch(const QString& url) override {
        next = url;
        prefetched.append(url);
        return true;
    }
    void dropPrefetch() override {
        next.clear();
        // Playback had already gone on into the dropped file, so it is stopped here. pauseAsked
        // stays as it was, so this pause does not keep a later start() from playing.
        if (!std::exchange(wentOnTo, QString()).isEmpty()) setPaused(true);
        ++drops;
    }
    // The end of the file: playback goes on into a prefetched one, then the page hears of the end.
    void finish() {
        if (!next.isEmpty()) {
            wentOnTo = std::exchange(next, QString());
            position = 0;
        }
        // Comes last because the handler may call open() at once, which must already find wentOnTo
        // filled.
        completed(true);
    }
    void play() override {
        setPaused(false);
        pauseAsked = false;
    }
    void pause() override {
        setPaused(true);
        pauseAsked = true;
    }
    // As the engine, it tells when it paused or went on.
    void setPaused(bool paused) {
        // Emits on a real change only; a test that writes isPaused directly sends no signal.
        if (std::exchange(isPaused, paused) != paused) emit pausedChanged();
    }
    void start() override {
        ++startCalls;
        // Unlike play(), this respects an earlier pause(): with pauseAsked set the call is counted
        // but nothing plays.
        if (!pauseAsked) play();
    }
    void togglePause() override {
        if (isPaused) {
            play();
        } else {
            pause();
        }
    }
    void seekBy(double seconds) override {
        // The fraction is cut off before adding and the start is the only limit: from 3,
        // seekBy(-5) gives 0.
        position = std::max<qint64>(0, position + static_cast<qint64>(seconds));
    }
    bool paused() const override { return isPaused; }
    int volume() const override { return volumeLevel; }
    void setVolume(int volume) override {
        volumeLevel = std::clamp(volume, 0, 100);
        // Told after the value is stored, even when it did not change; setMuted() uses the same
        // handler.
        if (volumeAsked) volumeAsked();
    }
    bool muted() const override { return mute; }
    void setMuted(bool muted) override {
        mute = muted;
        if (volumeAsked) volumeAsked();
    }
    void onVolumeAsked(std::function<void()> handler) override { volumeAsked = std::move(handler); }
    double speed() const override { return chosenSpeed; }
    void setSpeed(double speed) override {
        chosenSpeed = speed;
        if (speedAsked) speedAsked();
    }
    bool speedHeld() const override { return held; }
    void setSpeedHeld(bool on) override { held = on; }
    void onSpeedAsked(std::function<void()> handler) override { speedAsked = std::move(handler); }
    void seekTo(double seconds) override { position = static_cast<qint64>(seconds); }
    qint64 positionSeconds() const override { return position; }
    qint64 durationSeconds() const override { return duration; }
    void setNoRepeat() override { noRepeat = true; }
    void onCompleted(std::function<void(bool)> handler) override { completed = std::move(handler); }
    void onFailed(std::function<void(QString)> handler) override { failed = std::move(handler); }
    void onStalled(std::function<void(bool)> handler) override { stalled = std::move(handler); }
    void onPlayTapped(std::function<void()> handler) override { playTapped = std::move(handler); }

    // What the engine's player reports through (see VideoPlayer); only pausedChanged() is emitted here.
signals:
    void pausedChanged();
    void positionChanged();
    void durationChanged();
    void volumeChanged();
    void mutedChanged();
    void speedChanged();
    void speedHeldChanged();

public:
    static inline int alive = 0;
    QStringList opened;
    QString current;
    QStringList prefetched;
    QStringList adopted;
    QString next;
    QString wentOnTo;
    int drops = 0;
    int startCalls = 0;
    // Runs parallel to opened: entry i is the start of address i. A takeover adds to neither.
    QList<qint64> starts;
    qint64 duration = 0;
    bool isPaused = true;
    bool pauseAsked = false;
    int volumeLevel = 100;
    bool mute = false;
    double chosenSpeed = 1;
    bool held = false;
    bool noRepeat = false;
    qint64 position = 0;
    std::function<void(bool)> completed;
    std::function<void(QString)> failed;
    std::function<void(bool)> stalled;
    std::function<void()> playTapped;
    std::function<void()> volumeAsked;
    std::function<void()> speedAsked;
};
