/*
 * Nests three levels: the envelope holds a page, and the page holds a list of records plus a
 * total. Each level is optional, so a reader has to check data, then list, then the field wanted.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// One VIP purchase of the user.
struct VipRecordListData {
    static constexpr const char* entityName = "VipRecordListData";

    std::optional<qint64> id;
    std::optional<QString> vipPackageInfoName;
    // Both dates are kept as text and are not parsed or checked here, unlike the millisecond
    // numbers in UserInfoData.
    std::optional<QString> beginDate;
    std::optional<QString> endDate;
    std::optional<qint64> paidAmount;

    static auto fields() {
        return std::tuple{
            EntityField{"id", &VipRecordListData::id},
            EntityField{"vipPackageInfoName", &VipRecordListData::vipPackageInfoName},
            EntityField{"beginDate", &VipRecordListData::beginDate},
            EntityField{"endDate", &VipRecordListData::endDate},
            EntityField{"paidAmount", &VipRecordListData::paidAmount},
        };
    }

    bool operator==(const VipRecordListData&) const = default;
};

// One page of VIP purchases; total counts all pages.
struct VipRecordList {
    static constexpr const char* entityName = "VipRecordList";

    std::optional<QList<VipRecordListData>> list;
    // Can exceed the size of list: 20 entries with a total of 45 leave 25 on other pages.
    std::optional<qint64> total;

    static auto fields() {
        return std::tuple{
            EntityField{"list", &VipRecordList::list},
            EntityField{"total", &VipRecordList::total},
        };
    }

    // The lists are compared element by element in order, so the same records in another order are
    // unequal, and an unset list differs from an empty one.
    bool operator==(const VipRecordList&) const = default;
};

// Answer of the VIP purchase records.
struct VipRecordListEntity {
    static constexpr const char* entityName = "VipRecordListEntity";

    std::optional<VipRecordList> data;
    std::optional<qint64> code;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"data", &VipRecordListEntity::data},
            EntityField{"code", &VipRecordListEntity::code},
            EntityField{"msg", &VipRecordListEntity::msg},
        };
    }

    bool operator==(const VipRecordListEntity&) const = default;
};
