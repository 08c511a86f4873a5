/*
 * Describes a user record and its envelope as comparable values. The record's key table must stay
 * in step with its members, while the envelope nests the record as one optional, so an answer
 * without a user can still be represented.
 */
#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// The signed-in user. sex: 1 male, 2 female; times in milliseconds since the epoch.
struct UserInfoData {
    static constexpr const char* entityName = "UserInfoData";

    std::optional<qint64> accountId;
    std::optional<QString> nickname;
    std::optional<QString> avatar;
    std::optional<QString> mobile;
    std::optional<qint64> sex;
    std::optional<qint64> areaId;
    // Milliseconds need 64 bits: 1700000000000 is far beyond the 32-bit limit of 2147483647, so
    // copies of this value must stay qint64 too.
    std::optional<qint64> birthday;
    std::optional<QString> detailAddress;
    std::optional<qint64> vipExpireDate;
    // Kept apart from freeCoinQty; nothing here adds the two together.
    std::optional<qint64> coinQty;
    std::optional<qint64> freeCoinQty;

    static auto fields() {
        return std::tuple{
            EntityField{"accountId", &UserInfoData::accountId},
            EntityField{"nickname", &UserInfoData::nickname},
            EntityField{"avatar", &UserInfoData::avatar},
            EntityField{"mobile", &UserInfoData::mobile},
            EntityField{"sex", &UserInfoData::sex},
            EntityField{"areaId", &UserInfoData::areaId},
            EntityField{"birthday", &UserInfoData::birthday},
            EntityField{"detailAddress", &UserInfoData::detailAddress},
            EntityField{"vipExpireDate", &UserInfoData::vipExpireDate},
            EntityField{"coinQty", &UserInfoData::coinQty},
            EntityField{"freeCoinQty", &UserInfoData::freeCoinQty},
        };
    }

    // Compares all eleven members, so a changed coinQty alone makes two records of the same user
    // unequal. Compare accountId to ask whether it is the same user.
    bool operator==(const UserInfoData&) const = default;
};

// Answer of the user record.
struct UserInfoEntity {
    static constexpr const char* entityName = "UserInfoEntity";

    std::optional<UserInfoData> data;
    std::optional<qint64> code;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"data", &UserInfoEntity::data},
            EntityField{"code", &UserInfoEntity::code},
            EntityField{"msg", &UserInfoEntity::msg},
        };
    }

    bool operator==(const UserInfoEntity&) const = default;
};
