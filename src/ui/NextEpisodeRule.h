#pragma once

#include <QList>

#include "PlayletInfoEntity.h"

// Whether the episode after `index` would play by itself at the end of this one: continuous play on, a next
// episode, and no purchase or dialog needed for it (free, bought, or locked for a signed-in VIP).
class NextEpisodeRule {
public:
    static bool playsWithoutAsking(const QList<PlayletInfoVideos>& videos, int index, bool continuousPlay,
                                   bool isLogin, bool isVip);
};
