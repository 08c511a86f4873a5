/*
 * Models a list of dramas, each with an optional record of the viewing position. The types nest
 * from the inside out, PlayletViewPosition in PlayletContentInfoData in PlayletContentInfoEntity,
 * and are declared in that order because std::optional needs a complete type.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// The episode last watched.
struct PlayletViewPosition {
    static constexpr const char* entityName = "PlayletViewPosition";

    std::optional<qint64> id;
    std::optional<qint64> sortId;
    std::optional<QString> key;

    static auto fields() {
        return std::tuple{
            EntityField{"id", &PlayletViewPosition::id},
            EntityField{"sortId", &PlayletViewPosition::sortId},
            EntityField{"key", &PlayletViewPosition::key},
        };
    }

    bool operator==(const PlayletViewPosition&) const = default;
};

// A drama in the hot list, the favourites or the watch history.
struct PlayletContentInfoData {
    static constexpr const char* entityName = "PlayletContentInfoData";

    std::optional<QString> coverImg;
    std::optional<QString> details;
    std::optional<qint64> id;
    // The type is PlayletViewPosition, which has a key besides the id and sortId found in
    // PositionInfo; despite the member's name, PositionInfo is a separate class.
    std::optional<PlayletViewPosition> positionInfo;
    // Elements are plain strings, not optionals, so a single tag can be empty but not absent.
    std::optional<QList<QString>> tags;
    std::optional<QString> title;
    std::optional<qint64> totalEp;
    std::optional<QString> unionKey;

    static auto fields() {
        return std::tuple{
            EntityField{"coverImg", &PlayletContentInfoData::coverImg},
            EntityField{"details", &PlayletContentInfoData::details},
            EntityField{"id", &PlayletContentInfoData::id},
            EntityField{"positionInfo", &PlayletContentInfoData::positionInfo},
            EntityField{"tags", &PlayletContentInfoData::tags},
            EntityField{"title", &PlayletContentInfoData::title},
            EntityField{"totalEp", &PlayletContentInfoData::totalEp},
            EntityField{"unionKey", &PlayletContentInfoData::unionKey},
        };
    }

    // Compares the nested position and the tags by value, with tag order counting.
    bool operator==(const PlayletContentInfoData&) const = default;
};

// Answer of the hot list, favourites and watch history.
struct PlayletContentInfoEntity {
    static constexpr const char* entityName = "PlayletContentInfoEntity";

    // The list sits directly in the envelope, unlike in SearchEntity, where it is one level deeper
    // beside a total.
    std::optional<QList<PlayletContentInfoData>> data;
    std::optional<qint64> code;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"data", &PlayletContentInfoEntity::data},
            EntityField{"code", &PlayletContentInfoEntity::code},
            EntityField{"msg", &PlayletContentInfoEntity::msg},
        };
    }

    bool operator==(const PlayletContentInfoEntity&) const = default;
};
