/*
 * Represents the packages on sale and the envelope that delivers them, with key tables that link
 * each name to its member.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// One VIP package on sale.
struct VipStoreData {
    static constexpr const char* entityName = "VipStoreData";

    std::optional<qint64> id;
    std::optional<QString> vipName;
    std::optional<qint64> discountPrice;
    std::optional<qint64> price;
    std::optional<QString> description;
    // The three parts are independent and never normalised: a package with increaseYear 1 and one
    // with increaseMonth 12 compare as different, and an unset part differs from 0.
    std::optional<qint64> increaseYear;
    std::optional<qint64> increaseMonth;
    std::optional<qint64> increaseDay;

    static auto fields() {
        return std::tuple{
            EntityField{"id", &VipStoreData::id},
            EntityField{"vipName", &VipStoreData::vipName},
            EntityField{"discountPrice", &VipStoreData::discountPrice},
            EntityField{"price", &VipStoreData::price},
            EntityField{"description", &VipStoreData::description},
            EntityField{"increaseYear", &VipStoreData::increaseYear},
            EntityField{"increaseMonth", &VipStoreData::increaseMonth},
            EntityField{"increaseDay", &VipStoreData::increaseDay},
        };
    }

    bool operator==(const VipStoreData&) const = default;
};

// Answer of the VIP package list.
struct VipStoreEntity {
    static constexpr const char* entityName = "VipStoreEntity";

    // The list sits directly under data, with no page object or total between them as in
    // VipRecordListEntity. An unset data means no list came, an empty one that the list has no
    // packages.
    std::optional<QList<VipStoreData>> data;
    std::optional<qint64> code;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"data", &VipStoreEntity::data},
            EntityField{"code", &VipStoreEntity::code},
            EntityField{"msg", &VipStoreEntity::msg},
        };
    }

    bool operator==(const VipStoreEntity&) const = default;
};
