/*
 * Models a login answer as an outer envelope and an inner payload, each listing its members by
 * name through fields().
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// Answer of a login or a token refresh; expireTime in milliseconds since the epoch.
struct LoginData {
    static constexpr const char* entityName = "LoginData";

    std::optional<qint64> userId;
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    // Needs 64 bits, because milliseconds since the epoch soon exceed 32: 1000 days are already
    // 86400000000.
    std::optional<qint64> expireTime;
    std::optional<QString> openid;

    static auto fields() {
        return std::tuple{
            EntityField{"userId", &LoginData::userId},
            EntityField{"accessToken", &LoginData::accessToken},
            EntityField{"refreshToken", &LoginData::refreshToken},
            EntityField{"expireTime", &LoginData::expireTime},
            EntityField{"openid", &LoginData::openid},
        };
    }

    bool operator==(const LoginData&) const = default;
};

// Answer of the SMS login and the token refresh.
struct LoginEntity {
    static constexpr const char* entityName = "LoginEntity";

    // Empty when no payload was filled in, so check it before reading; a present LoginData may
    // still have all its members empty.
    std::optional<LoginData> data;
    std::optional<qint64> code;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"data", &LoginEntity::data},
            EntityField{"code", &LoginEntity::code},
            EntityField{"msg", &LoginEntity::msg},
        };
    }

    bool operator==(const LoginEntity&) const = default;
};
