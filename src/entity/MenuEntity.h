/*
 * Models the channel list as an envelope whose payload is a list of small records, each a number
 * and a name that may be absent independently.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// One channel of the top bar.
struct MenuData {
    static constexpr const char* entityName = "MenuData";

    std::optional<qint64> columnId;
    std::optional<QString> name;

    static auto fields() {
        return std::tuple{
            EntityField{"columnId", &MenuData::columnId},
            EntityField{"name", &MenuData::name},
        };
    }

    bool operator==(const MenuData&) const = default;
};

// Answer of the channel list.
struct MenuEntity {
    static constexpr const char* entityName = "MenuEntity";

    std::optional<qint64> code;
    // An absent list and a present but empty one are different states and compare unequal, so test
    // for presence before iterating.
    std::optional<QList<MenuData>> data;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"code", &MenuEntity::code},
            EntityField{"data", &MenuEntity::data},
            EntityField{"msg", &MenuEntity::msg},
        };
    }

    bool operator==(const MenuEntity&) const = default;
};
