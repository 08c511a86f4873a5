#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// One region with its sub-regions, nested to any depth.
struct AreaTreeData {
    static constexpr const char* entityName = "AreaTreeData";

    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QList<AreaTreeData>> children;

    static auto fields() {
        return std::tuple{
            EntityField{"id", &AreaTreeData::id},
            EntityField{"name", &AreaTreeData::name},
            EntityField{"children", &AreaTreeData::children},
        };
    }

    // Defaulted after the class: the comparison of its own list needs the class complete.
    bool operator==(const AreaTreeData&) const;
};

inline bool AreaTreeData::operator==(const AreaTreeData&) const = default;

// Registered for conversion only.
struct AreaTreeEntity {
    static constexpr const char* entityName = "AreaTreeEntity";

    std::optional<qint64> code;
    std::optional<QString> msg;
    std::optional<QList<AreaTreeData>> data;

    static auto fields() {
        return std::tuple{
            EntityField{"code", &AreaTreeEntity::code},
            EntityField{"msg", &AreaTreeEntity::msg},
            EntityField{"data", &AreaTreeEntity::data},
        };
    }

    bool operator==(const AreaTreeEntity&) const = default;
};
