/*
 * Picks the lock picture for an episode tile; a missing lock flag counts as unlocked, and an
 * unlisted charge mode gives no picture.
 */
#include "EpisodeGroupItemView.h"

QString EpisodeGroupItemView::lockTag(const PlayletInfoVideos& video, bool isCurrent, qint64 chargeMode) {
    if (isCurrent || !video.isLock.value_or(false)) return {};
    if (chargeMode == 1 || chargeMode == 2) return QStringLiteral("icon_coin_tag");
    if (chargeMode == 3) return QStringLiteral("icon_vip_tag");
    return {};
}
