/*
 * Carries a code, a message and a list of ChannelData records, which JsonConvert fills from the
 * field tables. A missing or null data leaves the list absent, while an empty array gives a list
 * that is set but empty; the two compare unequal.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// Registered for conversion only.
struct ChannelData {
    static constexpr const char* entityName = "ChannelData";

    // Kept as text even when the JSON holds a number: 12 is stored as "12".
    std::optional<QString> columnId;
    std::optional<qint64> page;
    std::optional<qint64> size;

    static auto fields() {
        return std::tuple{
            EntityField{"columnId", &ChannelData::columnId},
            EntityField{"page", &ChannelData::page},
            EntityField{"size", &ChannelData::size},
        };
    }

    bool operator==(const ChannelData&) const = default;
};

// Registered for conversion only.
struct ChannelEntity {
    static constexpr const char* entityName = "ChannelEntity";

    std::optional<qint64> code;
    std::optional<QString> msg;
    std::optional<QList<ChannelData>> data;

    static auto fields() {
        return std::tuple{
            EntityField{"code", &ChannelEntity::code},
            EntityField{"msg", &ChannelEntity::msg},
            EntityField{"data", &ChannelEntity::data},
        };
    }

    bool operator==(const ChannelEntity&) const = default;
};
