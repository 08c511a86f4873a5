/*
 * Decides, without keeping any state, whether the next episode can start unprompted and whether to
 * ask for its address already; prefetchNow adds a time check to playsWithoutAsking.
 */
#include "NextEpisodeRule.h"

#include "EpisodeUnlock.h"

bool NextEpisodeRule::playsWithoutAsking(const QList<PlayletInfoVideos>& videos, int index,
                                         bool continuousPlay, bool isLogin, bool isVip) {
    const int next = index + 1;
    // The last episode has no successor: with 10 videos, index 9 gives next 10 and the answer is
    // false.
    if (!continuousPlay || index < 0 || next >= videos.size()) return false;
    // The server unlocks bought episodes in the list itself; a purchase, automatic or not, is never early.
    const bool locked = videos[next].isLock.value_or(false);
    return EpisodeUnlock::decide(locked, isLogin, isVip, false, 0, false) == EpisodeUnlock::Action::Play;
}

bool NextEpisodeRule::prefetchNow(const QList<PlayletInfoVideos>& videos, int index, bool continuousPlay,
                                  bool isLogin, bool isVip, qint64 positionSeconds, qint64 durationSeconds) {
    // For a 100-second episode, position 79 leaves 21 seconds and is too early, while position 80
    // leaves 20 and passes.
    if (durationSeconds <= 0 || durationSeconds - positionSeconds > prefetchWindowSeconds) return false;
    return playsWithoutAsking(videos, index, continuousPlay, isLogin, isVip);
}
