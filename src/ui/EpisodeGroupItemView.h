#pragma once

#include <QString>

#include "PlayletInfoEntity.h"

// One episode tile: the playing picture on the current tile, the lock tag on locked ones.
class EpisodeGroupItemView {
public:
    // The asset picture of the lock tag, "" for none: hidden on the current tile and on unlocked
    // episodes; coins for charge modes 1 and 2, VIP for 3.
    static QString lockTag(const PlayletInfoVideos& video, bool isCurrent, qint64 chargeMode);
};
