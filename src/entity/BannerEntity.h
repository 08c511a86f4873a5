/*
 * Plain value records for the home banners, where fields() pairs each field name with its member
 * so that generic code can walk a record without knowing its type.
 */
#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "ContentEntity.h"
#include "EntityField.h"

// One home banner. shortVideoInfo is kept exactly as received and never interpreted.
struct BannerData {
    static constexpr const char* entityName = "BannerData";

    // Optional throughout, so an absent value stays distinct from 0 or an empty text.
    std::optional<qint64> bannerId;
    std::optional<QString> bigImg;
    std::optional<ContentData> dramaInfo;
    std::optional<QList<QJsonValue>> shortVideoInfo;

    // A member missing from this tuple would still compile and be compared, but code that walks
    // fields() would not see it.
    static auto fields() {
        return std::tuple{
            EntityField{"bannerId", &BannerData::bannerId},
            EntityField{"bigImg", &BannerData::bigImg},
            EntityField{"dramaInfo", &BannerData::dramaInfo},
            EntityField{"shortVideoInfo", &BannerData::shortVideoInfo},
        };
    }

    // Compares member by member; two absent values are equal, while absent and empty differ.
    bool operator==(const BannerData&) const = default;
};

// Answer of the banner list.
struct BannerEntity {
    static constexpr const char* entityName = "BannerEntity";

    std::optional<qint64> code;
    std::optional<QList<BannerData>> data;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"code", &BannerEntity::code},
            EntityField{"data", &BannerEntity::data},
            EntityField{"msg", &BannerEntity::msg},
        };
    }

    bool operator==(const BannerEntity&) const = default;
};
