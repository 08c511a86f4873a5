#pragma once

#include <QObject>

#include "VideoPlayer.h"

// A player without an engine: records what the page asked and lets a test finish an episode.
class FakePlayer : public QObject, public VideoPlayer {
    Q_OBJECT
    Q_INTERFACES(VideoPlayer)
public:
    FakePlayer() { ++alive; }
    ~FakePlayer() override { --alive; }

    QObject* object() override { return this; }
    bool open(const QString& url, std::function<void()> onOpened) override {
        opened.append(url);
        paused = true;
        onOpened();
        return true;
    }
    void play() override { paused = false; }
    void pause() override { paused = true; }
    qint64 positionSeconds() const override { return position; }
    void setNoRepeat() override { noRepeat = true; }
    void onCompleted(std::function<void(bool)> handler) override { completed = std::move(handler); }
    void onFailed(std::function<void(QString)> handler) override { failed = std::move(handler); }

    static inline int alive = 0;
    QStringList opened;
    bool paused = true;
    bool noRepeat = false;
    qint64 position = 0;
    std::function<void(bool)> completed;
    std::function<void(QString)> failed;
};
