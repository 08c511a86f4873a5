/*
 * Describes a stored session as three optional values, which fields() pairs with text names so
 * that generic code can walk them.
 */
#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// The session record kept between runs.
struct LocalInfoEntity {
    static constexpr const char* entityName = "LocalInfoEntity";

    std::optional<QString> token;
    std::optional<qint64> expireTime;
    std::optional<QString> refreshToken;

    static auto fields() {
        return std::tuple{
            EntityField{"token", &LocalInfoEntity::token},
            EntityField{"expireTime", &LocalInfoEntity::expireTime},
            EntityField{"refreshToken", &LocalInfoEntity::refreshToken},
        };
    }

    // An absent value differs from an empty string or a zero.
    bool operator==(const LocalInfoEntity&) const = default;
};
