/*
 * Models a search answer that reuses PlayletInfoData for each hit, so a result has the same shape
 * as the payload of a play-info answer.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"
#include "PlayletInfoEntity.h"

// One page of search results, each drama with its episodes.
struct SearchData {
    static constexpr const char* entityName = "SearchData";

    // Kept separately from list: as list is one page, its size can be smaller than this, and
    // paging code must not take one for the other.
    std::optional<qint64> totalCount;
    std::optional<QList<PlayletInfoData>> list;

    static auto fields() {
        return std::tuple{
            EntityField{"totalCount", &SearchData::totalCount},
            EntityField{"list", &SearchData::list},
        };
    }

    bool operator==(const SearchData&) const = default;
};

// Answer of a search.
struct SearchEntity {
    static constexpr const char* entityName = "SearchEntity";

    std::optional<SearchData> data;
    std::optional<qint64> code;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"data", &SearchEntity::data},
            EntityField{"code", &SearchEntity::code},
            EntityField{"msg", &SearchEntity::msg},
        };
    }

    bool operator==(const SearchEntity&) const = default;
};
