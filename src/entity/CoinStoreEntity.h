/*
 * Represents the list of coin packages together with the answer's code and message. Here data is
 * directly a list, so a null or non-map package makes the conversion of the whole CoinStoreEntity
 * fail, code and msg included.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// One coin package on sale.
struct CoinStoreData {
    // The fields match those of CoinHistoryDataList, yet this is a separate class with its own
    // name, because the registered entry is looked up by name and type.
    static constexpr const char* entityName = "CoinStoreData";

    std::optional<qint64> id;
    std::optional<qint64> coinQty;
    std::optional<qint64> freeCoinQty;
    std::optional<qint64> totalCoinQty;
    // An integer field: text such as "600" is accepted and becomes 600.
    std::optional<qint64> price;
    std::optional<QString> paidTime;

    static auto fields() {
        return std::tuple{
            EntityField{"id", &CoinStoreData::id},
            EntityField{"coinQty", &CoinStoreData::coinQty},
            EntityField{"freeCoinQty", &CoinStoreData::freeCoinQty},
            EntityField{"totalCoinQty", &CoinStoreData::totalCoinQty},
            EntityField{"price", &CoinStoreData::price},
            EntityField{"paidTime", &CoinStoreData::paidTime},
        };
    }

    bool operator==(const CoinStoreData&) const = default;
};

// Answer of the coin package list.
struct CoinStoreEntity {
    static constexpr const char* entityName = "CoinStoreEntity";

    std::optional<QList<CoinStoreData>> data;
    std::optional<qint64> code;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"data", &CoinStoreEntity::data},
            EntityField{"code", &CoinStoreEntity::code},
            EntityField{"msg", &CoinStoreEntity::msg},
        };
    }

    bool operator==(const CoinStoreEntity&) const = default;
};
