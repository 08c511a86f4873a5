#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// Answers whose "data" is a single boolean: true when the operation was done.
struct CommonBoolEntity {
    static constexpr const char* entityName = "CommonBoolEntity";

    std::optional<qint64> code;
    std::optional<bool> data;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"code", &CommonBoolEntity::code},
            EntityField{"data", &CommonBoolEntity::data},
            EntityField{"msg", &CommonBoolEntity::msg},
        };
    }

    bool operator==(const CommonBoolEntity&) const = default;
};

// Answers whose "data" is a single text, such as an uploaded picture's address or a merchant order id.
struct CommonStringEntity {
    static constexpr const char* entityName = "CommonStringEntity";

    std::optional<qint64> code;
    std::optional<QString> data;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"code", &CommonStringEntity::code},
            EntityField{"data", &CommonStringEntity::data},
            EntityField{"msg", &CommonStringEntity::msg},
        };
    }

    bool operator==(const CommonStringEntity&) const = default;
};
