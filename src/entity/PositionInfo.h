/*
 * Holds two optional integers that fields() pairs with their names; it has a row in the
 * JsonConvertClassCollection table but no envelope type around it.
 */
#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// Registered for conversion only; no answer carries it.
struct PositionInfo {
    static constexpr const char* entityName = "PositionInfo";

    std::optional<qint64> id;
    std::optional<qint64> sortId;

    static auto fields() {
        return std::tuple{
            EntityField{"id", &PositionInfo::id},
            EntityField{"sortId", &PositionInfo::sortId},
        };
    }

    bool operator==(const PositionInfo&) const = default;
};
