/*
 * Represents the paged answer of coin movements in three levels: the answer, its page object and
 * the movements in that page. JsonConvert reads each level from its field table. A null or non-map
 * movement makes the page object fail, but data is a single entity and not a list, so the failure
 * stops there: the answer still converts, with code and msg filled and data absent.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// One coin movement.
struct CoinDetailList {
    static constexpr const char* entityName = "CoinDetailList";

    std::optional<qint64> id;
    // Text, so a trade number keeps its leading zeros when the JSON sends it as text.
    std::optional<QString> coinTradeNo;
    std::optional<qint64> userId;
    std::optional<qint64> tradeDirection;
    std::optional<qint64> coinTradeType;
    std::optional<qint64> coinQty;
    std::optional<qint64> freeCoinQty;

    static auto fields() {
        return std::tuple{
            EntityField{"id", &CoinDetailList::id},
            EntityField{"coinTradeNo", &CoinDetailList::coinTradeNo},
            EntityField{"userId", &CoinDetailList::userId},
            EntityField{"tradeDirection", &CoinDetailList::tradeDirection},
            EntityField{"coinTradeType", &CoinDetailList::coinTradeType},
            EntityField{"coinQty", &CoinDetailList::coinQty},
            EntityField{"freeCoinQty", &CoinDetailList::freeCoinQty},
        };
    }

    bool operator==(const CoinDetailList&) const = default;
};

// One page of coin movements; total counts all pages.
struct CoinDetailData {
    static constexpr const char* entityName = "CoinDetailData";

    // Absent when the key is missing or null, and set but empty for an empty array, so test the
    // optional before using the list.
    std::optional<QList<CoinDetailList>> list;
    std::optional<qint64> total;

    static auto fields() {
        return std::tuple{
            EntityField{"list", &CoinDetailData::list},
            EntityField{"total", &CoinDetailData::total},
        };
    }

    bool operator==(const CoinDetailData&) const = default;
};

// Answer of the coin usage records.
struct CoinDetailEntity {
    static constexpr const char* entityName = "CoinDetailEntity";

    // Can be absent although the answer itself converted, so a set code does not prove that a page
    // is there.
    std::optional<CoinDetailData> data;
    std::optional<qint64> code;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"data", &CoinDetailEntity::data},
            EntityField{"code", &CoinDetailEntity::code},
            EntityField{"msg", &CoinDetailEntity::msg},
        };
    }

    bool operator==(const CoinDetailEntity&) const = default;
};
