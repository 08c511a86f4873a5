/*
 * Loads a user's rights to one drama in the constructor, then answers lock questions from memory.
 * Later purchases or a VIP expiry need a new object to be seen.
 */
#include "AccessPolicy.h"

#include "Database.h"
#include "TimeUtil.h"

AccessPolicy::AccessPolicy(Database& database, std::optional<int64_t> userId, int64_t dramaId,
                           int freeEpisodes)
    : freeEpisodes_(freeEpisodes) {
    // Without a user no right is set, so only the free episodes are open.
    if (!userId) return;
    {
        auto user = database.prepare("SELECT vip_expire FROM users WHERE id = ?");
        user.bind(*userId);
        vip_ = user.step() && !user.isNull(0) && user.integer(0) > TimeUtil::nowMs();
    }
    {
        auto drama = database.prepare("SELECT 1 FROM drama_purchases WHERE user_id = ? AND drama_id = ?");
        drama.bind(*userId).bind(dramaId);
        dramaBought_ = drama.step();
    }
    auto episodes = database.prepare(
        "SELECT p.episode_id FROM episode_purchases p JOIN episodes e ON e.id = p.episode_id "
        "WHERE p.user_id = ? AND e.drama_id = ?");
    episodes.bind(*userId).bind(dramaId);
    while (episodes.step()) boughtEpisodes_.insert(episodes.integer(0));
}

bool AccessPolicy::isLocked(int64_t episodeId, int sortId) const {
    // With 10 free episodes, sortId 10 is open and 11 needs a right.
    if (sortId <= freeEpisodes_ || vip_ || dramaBought_) return false;
    return !boughtEpisodes_.contains(episodeId);
}
