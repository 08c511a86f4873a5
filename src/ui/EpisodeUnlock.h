#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>

#include "ExtResult.h"
#include "PlayletInfoEntity.h"

class AppControl;

// What choosing an episode does, the same on the video and the search page: play it, ask for a login, buy it
// with coins without asking, or show the lock dialog; and buying it.
class EpisodeUnlock {
public:
    enum class Action { Play, Login, Purchase, LockDialog };
    static Action decide(bool isLock, bool isLogin, bool isVip, bool autoUnlock, qint64 chargeMode,
                         bool coinEnough);
    // The decision for an episode of a drama with the given charge mode, from the session as it is now.
    static Action decide(const AppControl& appControl, const PlayletInfoVideos& video, qint64 chargeMode);

    // Coins the episode costs, 0 when the server names no price.
    static qint64 price(const PlayletInfoVideos& video);

    // Opens the lock dialog that fits the drama's charge mode and the balance; onUnlock buys the episode and
    // answers whether it was bought.
    static void showLockDialog(AppControl& appControl, const PlayletInfoData& drama,
                               const PlayletInfoVideos& video, std::function<QCoro::Task<bool>()> onUnlock);

    // Buys one episode with coins: true when the server sold it. A refusal shows the server's message.
    static QCoro::Task<bool> purchase(QString videoKey);
    // The same, except that a purchase the back end never answered (it or the network away) shows nothing and
    // comes back as that error, for the caller to try again: it may have been sold all the same.
    static QCoro::Task<ExtResult<bool>> purchaseOrUnreachable(QString videoKey);
    // The answer of an unlock whose page is gone.
    static QCoro::Task<bool> notBought();
};
