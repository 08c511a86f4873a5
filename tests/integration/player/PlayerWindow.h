#pragma once

#include <gtest/gtest.h>

#include <QQuickView>
#include <QString>
#include <memory>

#include "PlayerFactory.h"
#include "VideoPlayer.h"

// The player's view in a real 360 × 640 window, bound to `player` and exposed; empty when it could not be
// shown, with the reason in `error`.
std::unique_ptr<QQuickView> showPlayerView(QObject* player, QString& error);

// One player from the module, shown in a real window, counting the ends and failures it reports.
class PlayerInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlayerFactory::load()) << PlayerFactory::candidates().join(", ").toStdString();
        player.reset(PlayerFactory::create());
        ASSERT_NE(player, nullptr);
        player->setNoRepeat();
        player->onCompleted([this](bool done) { completed += done ? 1 : 0; });
        player->onFailed([this](const QString&) { ++failed; });
        QString error;
        view = showPlayerView(player->object(), error);
        ASSERT_NE(view, nullptr) << error.toStdString();
    }
    void TearDown() override {
        view.reset();
        player.reset();
    }

    std::unique_ptr<VideoPlayer> player;
    std::unique_ptr<QQuickView> view;
    int completed = 0;
    int failed = 0;
};
