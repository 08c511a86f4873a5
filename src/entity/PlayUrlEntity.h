/*
 * Models the answer to a play-address request as an envelope around a payload with a single text
 * member.
 */
#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// Address of an episode's video stream.
struct PlayUrlData {
    static constexpr const char* entityName = "PlayUrlData";

    std::optional<QString> playUrl;

    static auto fields() {
        return std::tuple{
            EntityField{"playUrl", &PlayUrlData::playUrl},
        };
    }

    bool operator==(const PlayUrlData&) const = default;
};

// Answer of the play-address request.
struct PlayUrlEntity {
    static constexpr const char* entityName = "PlayUrlEntity";

    std::optional<qint64> code;
    // The address can be missing at two levels: the envelope may lack data, or data may lack
    // playUrl. Test both before use.
    std::optional<PlayUrlData> data;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"code", &PlayUrlEntity::code},
            EntityField{"data", &PlayUrlEntity::data},
            EntityField{"msg", &PlayUrlEntity::msg},
        };
    }

    bool operator==(const PlayUrlEntity&) const = default;
};
