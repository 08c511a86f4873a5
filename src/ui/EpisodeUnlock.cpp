/*
 * Decides what choosing an episode leads to and carries out the coin purchase. One decide() holds
 * the bare rule, and the other feeds it from the session. Nothing is kept between calls, so each
 * decision reflects the state at that moment.
 */
#include "EpisodeUnlock.h"

#include "ApiPurchaseService.h"
#include "AppControl.h"
#include "ReconnectSchedule.h"
#include "ToastUtil.h"

// The first matching check wins, so an unlocked episode plays without a login and a member never
// spends coins here. Locked, logged in, not a member, with automatic unlocking and enough coins,
// charge mode 1 gives Purchase but mode 3 gives LockDialog.
EpisodeUnlock::Action EpisodeUnlock::decide(bool isLock, bool isLogin, bool isVip, bool autoUnlock,
                                            qint64 chargeMode, bool coinEnough) {
    if (!isLock) return Action::Play;
    if (!isLogin) return Action::Login;
    if (isVip) return Action::Play;
    // A VIP drama is never bought with coins behind the user's back.
    if (autoUnlock && chargeMode != 3 && coinEnough) return Action::Purchase;
    return Action::LockDialog;
}

EpisodeUnlock::Action EpisodeUnlock::decide(const AppControl& appControl, const PlayletInfoVideos& video,
                                            qint64 chargeMode) {
    // A record without a lock flag counts as unlocked and plays.
    return decide(video.isLock.value_or(false), appControl.isLogin(), appControl.isVip(),
                  appControl.autoUnlock(), chargeMode, appControl.session()->isCoinEnough(price(video)));
}

qint64 EpisodeUnlock::price(const PlayletInfoVideos& video) {
    return video.priceInfo ? video.priceInfo->price.value_or(0) : 0;
}

void EpisodeUnlock::showLockDialog(AppControl& appControl, const PlayletInfoData& drama,
                                   const PlayletInfoVideos& video,
                                   std::function<QCoro::Task<bool>()> onUnlock) {
    appControl.showLockDialog(static_cast<int>(drama.chargeMode.value_or(0)), price(video),
                              drama.leaveLockEp.value_or(0), std::move(onUnlock));
}

QCoro::Task<bool> EpisodeUnlock::purchase(QString videoKey) {
    const ExtResult<bool> result = co_await purchaseOrUnreachable(std::move(videoKey));
    // Only an unreachable back end arrives here as an error. A refusal was already shown and comes
    // as plain false, so neither is reported twice.
    if (result.hasError()) {
        ToastUtil::showError(result.error());
        co_return false;
    }
    co_return result.data();
}

QCoro::Task<ExtResult<bool>> EpisodeUnlock::purchaseOrUnreachable(QString videoKey) {
    const ExtResult<CommonBoolEntity> result =
        co_await ApiPurchaseService::instance().purchaseEpisode(videoKey);
    // Tested before the general error, which would show a toast and lose the difference between
    // refused and unanswered.
    if (result.hasError() && ReconnectSchedule::isUnreachable(result.error().code))
        co_return ExtResult<bool>::failure(result.error());
    if (result.hasError()) {
        ToastUtil::showError(result.error());
        co_return ExtResult<bool>::success(false);
    }
    co_return ExtResult<bool>::success(result.data().data.has_value());
}

// A coroutine with a fixed answer, so that it fits where a task from a real unlock is expected.
QCoro::Task<bool> EpisodeUnlock::notBought() {
    co_return false;
}
