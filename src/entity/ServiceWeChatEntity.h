/*
 * Holds a contact record and the envelope around it as plain values; each type also carries a
 * static table that pairs a key string with the member it stands for.
 */
#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// The customer-service contact: account name and picture address.
struct ServiceWeChatData {
    static constexpr const char* entityName = "ServiceWeChatData";

    // Unset and empty are different states, so test the optional before reading it.
    std::optional<QString> wxCode;
    std::optional<QString> wxCodeUrl;

    // A new member needs its own entry here; without one, code that walks the table passes over
    // it.
    static auto fields() {
        return std::tuple{
            EntityField{"wxCode", &ServiceWeChatData::wxCode},
            EntityField{"wxCodeUrl", &ServiceWeChatData::wxCodeUrl},
        };
    }

    bool operator==(const ServiceWeChatData&) const = default;
};

// Answer of the customer-service contact.
struct ServiceWeChatEntity {
    static constexpr const char* entityName = "ServiceWeChatEntity";

    std::optional<ServiceWeChatData> data;
    std::optional<qint64> code;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"data", &ServiceWeChatEntity::data},
            EntityField{"code", &ServiceWeChatEntity::code},
            EntityField{"msg", &ServiceWeChatEntity::msg},
        };
    }

    bool operator==(const ServiceWeChatEntity&) const = default;
};
