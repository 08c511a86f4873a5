#pragma once

#include <cstdint>
#include <optional>
#include <set>

class Database;

// Which episodes of one drama a user may play: the first free_ep episodes for everyone; the others when the
// user bought the episode (charge mode 1) or the whole drama (charge mode 2), or while the user is VIP (any
// mode).
class AccessPolicy {
public:
    AccessPolicy(Database& database, std::optional<int64_t> userId, int64_t dramaId, int freeEpisodes);

    bool isLocked(int64_t episodeId, int sortId) const;
    bool isVip() const { return vip_; }

private:
    int freeEpisodes_;
    bool vip_ = false;
    bool dramaBought_ = false;
    std::set<int64_t> boughtEpisodes_;
};
