/*
 * Represents the paged answer of coin purchases: the answer holds a page object, which holds the
 * purchases and a total. JsonConvert fills each level through its field table, and absent values
 * stay distinct from zero. A purchase that is null or not a map costs the whole page, leaving data
 * absent, while code and msg are still read.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// One coin purchase of the user.
struct CoinHistoryDataList {
    static constexpr const char* entityName = "CoinHistoryDataList";

    std::optional<qint64> id;
    std::optional<qint64> coinQty;
    std::optional<qint64> freeCoinQty;
    // Read from its own key; nothing here derives it from coinQty and freeCoinQty or checks that
    // they add up.
    std::optional<qint64> totalCoinQty;
    std::optional<qint64> price;
    // Stored as the text received, without date parsing, so a malformed time is not rejected here.
    std::optional<QString> paidTime;

    static auto fields() {
        return std::tuple{
            EntityField{"id", &CoinHistoryDataList::id},
            EntityField{"coinQty", &CoinHistoryDataList::coinQty},
            EntityField{"freeCoinQty", &CoinHistoryDataList::freeCoinQty},
            EntityField{"totalCoinQty", &CoinHistoryDataList::totalCoinQty},
            EntityField{"price", &CoinHistoryDataList::price},
            EntityField{"paidTime", &CoinHistoryDataList::paidTime},
        };
    }

    bool operator==(const CoinHistoryDataList&) const = default;
};

// One page of coin purchases; total counts all pages.
struct CoinHistoryData {
    static constexpr const char* entityName = "CoinHistoryData";

    std::optional<QList<CoinHistoryDataList>> list;
    // Independent of the length of list: a page with 10 entries may come with a total of 35.
    std::optional<qint64> total;

    static auto fields() {
        return std::tuple{
            EntityField{"list", &CoinHistoryData::list},
            EntityField{"total", &CoinHistoryData::total},
        };
    }

    bool operator==(const CoinHistoryData&) const = default;
};

// Answer of the coin purchase records.
struct CoinHistoryEntity {
    static constexpr const char* entityName = "CoinHistoryEntity";

    std::optional<qint64> code;
    std::optional<CoinHistoryData> data;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"code", &CoinHistoryEntity::code},
            EntityField{"data", &CoinHistoryEntity::data},
            EntityField{"msg", &CoinHistoryEntity::msg},
        };
    }

    bool operator==(const CoinHistoryEntity&) const = default;
};
