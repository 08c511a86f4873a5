/*
 * Models one drama down to its episodes: PlayletInfoEntity wraps PlayletInfoData, which lists
 * PlayletInfoVideos, each with optional price and action parts. Leaf types come first because the
 * enclosing std::optional members need them complete. SearchData reuses PlayletInfoData, so a
 * change to the drama or episode types reaches search results as well.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// Price of one episode.
struct PlayletInfoVideosPriceInfo {
    static constexpr const char* entityName = "PlayletInfoVideosPriceInfo";

    std::optional<qint64> price;
    std::optional<qint64> priceUnit;
    // Testing the optional itself only tells whether a value is present: an isLock holding false
    // still counts as true in a condition. Read the flag by dereferencing it once present, or with
    // value_or().
    std::optional<bool> isLock;

    static auto fields() {
        return std::tuple{
            EntityField{"price", &PlayletInfoVideosPriceInfo::price},
            EntityField{"priceUnit", &PlayletInfoVideosPriceInfo::priceUnit},
            EntityField{"isLock", &PlayletInfoVideosPriceInfo::isLock},
        };
    }

    bool operator==(const PlayletInfoVideosPriceInfo&) const = default;
};

// An episode's counters and the user's marks.
struct PlayletInfoVideosActionInfo {
    static constexpr const char* entityName = "PlayletInfoVideosActionInfo";

    // An absent counter is not a count of 0; arithmetic on it needs a default first.
    std::optional<qint64> likeCount;
    std::optional<qint64> collectCount;
    std::optional<qint64> shareCount;
    std::optional<bool> isLike;
    std::optional<bool> isCollect;

    static auto fields() {
        return std::tuple{
            EntityField{"likeCount", &PlayletInfoVideosActionInfo::likeCount},
            EntityField{"collectCount", &PlayletInfoVideosActionInfo::collectCount},
            EntityField{"shareCount", &PlayletInfoVideosActionInfo::shareCount},
            EntityField{"isLike", &PlayletInfoVideosActionInfo::isLike},
            EntityField{"isCollect", &PlayletInfoVideosActionInfo::isCollect},
        };
    }

    bool operator==(const PlayletInfoVideosActionInfo&) const = default;
};

// One episode.
struct PlayletInfoVideos {
    static constexpr const char* entityName = "PlayletInfoVideos";

    std::optional<qint64> videoId;
    std::optional<QString> videoKey;
    std::optional<qint64> sortId;
    // Separate from the isLock inside priceInfo; nothing in these types keeps the two in step, so
    // code that changes one has to consider the other.
    std::optional<bool> isLock;
    std::optional<PlayletInfoVideosPriceInfo> priceInfo;
    std::optional<PlayletInfoVideosActionInfo> actionInfo;
    // An integer here, while OrderData::createTime is text.
    std::optional<qint64> createTime;

    static auto fields() {
        return std::tuple{
            EntityField{"videoId", &PlayletInfoVideos::videoId},
            EntityField{"videoKey", &PlayletInfoVideos::videoKey},
            EntityField{"sortId", &PlayletInfoVideos::sortId},
            EntityField{"isLock", &PlayletInfoVideos::isLock},
            EntityField{"priceInfo", &PlayletInfoVideos::priceInfo},
            EntityField{"actionInfo", &PlayletInfoVideos::actionInfo},
            EntityField{"createTime", &PlayletInfoVideos::createTime},
        };
    }

    bool operator==(const PlayletInfoVideos&) const = default;
};

// One drama with its episodes in episode order. chargeMode: 1 coins per episode, 2 coins for the whole drama,
// 3 VIP only.
struct PlayletInfoData {
    static constexpr const char* entityName = "PlayletInfoData";

    std::optional<qint64> dramaId;
    std::optional<QString> dramaKey;
    std::optional<QString> title;
    std::optional<QString> details;
    std::optional<QList<QString>> tags;
    std::optional<QString> coverImg;
    // Stored independently of the length of videos, so the two may differ; bound an index into
    // videos by the list's own size, not by totalEp.
    std::optional<qint64> totalEp;
    std::optional<qint64> leaveLockEp;
    // Empty matches none of the three modes, so a comparison such as chargeMode == 1 is false for
    // it.
    std::optional<qint64> chargeMode;
    // Belongs to the drama as a whole; an episode can carry its own isCollect in actionInfo.
    std::optional<bool> isCollect;
    std::optional<QList<PlayletInfoVideos>> videos;

    static auto fields() {
        return std::tuple{
            EntityField{"dramaId", &PlayletInfoData::dramaId},
            EntityField{"dramaKey", &PlayletInfoData::dramaKey},
            EntityField{"title", &PlayletInfoData::title},
            EntityField{"details", &PlayletInfoData::details},
            EntityField{"tags", &PlayletInfoData::tags},
            EntityField{"coverImg", &PlayletInfoData::coverImg},
            EntityField{"totalEp", &PlayletInfoData::totalEp},
            EntityField{"leaveLockEp", &PlayletInfoData::leaveLockEp},
            EntityField{"chargeMode", &PlayletInfoData::chargeMode},
            EntityField{"isCollect", &PlayletInfoData::isCollect},
            EntityField{"videos", &PlayletInfoData::videos},
        };
    }

    // A deep comparison: when all else is equal it goes through the episodes one by one, and their
    // order counts.
    bool operator==(const PlayletInfoData&) const = default;
};

// Answer of the play-info request.
struct PlayletInfoEntity {
    static constexpr const char* entityName = "PlayletInfoEntity";

    std::optional<PlayletInfoData> data;
    std::optional<qint64> code;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"data", &PlayletInfoEntity::data},
            EntityField{"code", &PlayletInfoEntity::code},
            EntityField{"msg", &PlayletInfoEntity::msg},
        };
    }

    bool operator==(const PlayletInfoEntity&) const = default;
};
