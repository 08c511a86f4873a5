/*
 * Pairs a target id with a target type for conversion through JsonConvert; a field left unset is
 * still written, as null, and targetId comes before targetType.
 */
#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// Registered for conversion only.
struct CollectSubmitEntity {
    static constexpr const char* entityName = "CollectSubmitEntity";

    std::optional<qint64> targetId;
    std::optional<qint64> targetType;

    static auto fields() {
        return std::tuple{
            EntityField{"targetId", &CollectSubmitEntity::targetId},
            EntityField{"targetType", &CollectSubmitEntity::targetType},
        };
    }

    bool operator==(const CollectSubmitEntity&) const = default;
};
