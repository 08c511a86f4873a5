/*
 * Plain value records for the blocks of the home page: the answer holds a list of blocks, each
 * block a list of contents, and fields() exposes the members by name to generic code.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "ContentEntity.h"
#include "EntityField.h"

// One content block of the home page.
struct BodyContentData {
    static constexpr const char* entityName = "BodyContentData";

    std::optional<qint64> id;
    std::optional<QString> label;
    std::optional<QString> icon;
    // An absent list and an empty one are different states, so check for presence before reading
    // it.
    std::optional<QList<ContentData>> contentList;
    std::optional<qint64> styleId;

    // A new member needs its own entry here, or code that walks the tuple passes over it.
    static auto fields() {
        return std::tuple{
            EntityField{"id", &BodyContentData::id},
            EntityField{"label", &BodyContentData::label},
            EntityField{"icon", &BodyContentData::icon},
            EntityField{"contentList", &BodyContentData::contentList},
            EntityField{"styleId", &BodyContentData::styleId},
        };
    }

    bool operator==(const BodyContentData&) const = default;
};

// Answer of the home content blocks.
struct BodyContentEntity {
    static constexpr const char* entityName = "BodyContentEntity";

    std::optional<qint64> code;
    std::optional<QList<BodyContentData>> data;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"code", &BodyContentEntity::code},
            EntityField{"data", &BodyContentEntity::data},
            EntityField{"msg", &BodyContentEntity::msg},
        };
    }

    // Goes down through the blocks and their contents, so one differing content makes two answers
    // unequal.
    bool operator==(const BodyContentEntity&) const = default;
};
