#pragma once

#include <QList>

#include "PlayletInfoEntity.h"

// Whether the episode after `index` would play by itself at the end of this one: continuous play on, a next
// episode, and no purchase or dialog needed for it (free, bought, or locked for a signed-in VIP).
class NextEpisodeRule {
public:
    // How long before the end of an episode the next one's address is asked for. A shorter episode has its
    // next one prepared from its start, and both are read ahead in full: the picture plays on through a
    // network outage until both have played.
    static constexpr qint64 prefetchWindowSeconds = 60;

    static bool playsWithoutAsking(const QList<PlayletInfoVideos>& videos, int index, bool continuousPlay,
                                   bool isLogin, bool isVip);

    // Whether to fetch the next episode's address now, ahead of the end: the episode on screen has a known
    // length and is within its last seconds, and the next one would play without asking.
    static bool prefetchNow(const QList<PlayletInfoVideos>& videos, int index, bool continuousPlay,
                            bool isLogin, bool isVip, qint64 positionSeconds, qint64 durationSeconds);
};
