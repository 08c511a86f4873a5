/*
 * Holds a list of dramas with the answer's code and message, read and written by JsonConvert from
 * the field tables. Lists are strict at both levels: with tags of ["a", null] the null fails tags,
 * which fails that ContentData, which fails data and so the whole ContentEntity. Scalars are
 * lenient, so an unusable totalEp is merely absent.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// A drama as listed on the home page, in guesses and by channel; unionKey is its drama key.
struct ContentData {
    static constexpr const char* entityName = "ContentData";

    std::optional<qint64> id;
    std::optional<QString> unionKey;
    std::optional<QString> title;
    std::optional<QString> coverImg;
    std::optional<QString> details;
    // A missing or null key leaves this absent; a plain text in place of the array fails the
    // drama.
    std::optional<QList<QString>> tags;
    std::optional<qint64> totalEp;

    static auto fields() {
        // Rows run left to right, then down, so unionKey is written second and title third.
        return std::tuple{
            EntityField{"id", &ContentData::id},           EntityField{"unionKey", &ContentData::unionKey},
            EntityField{"title", &ContentData::title},     EntityField{"coverImg", &ContentData::coverImg},
            EntityField{"details", &ContentData::details}, EntityField{"tags", &ContentData::tags},
            EntityField{"totalEp", &ContentData::totalEp},
        };
    }

    bool operator==(const ContentData&) const = default;
};

// Answer of the guess-you-like and by-channel lists.
struct ContentEntity {
    static constexpr const char* entityName = "ContentEntity";

    std::optional<QList<ContentData>> data;
    std::optional<qint64> code;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"data", &ContentEntity::data},
            EntityField{"code", &ContentEntity::code},
            EntityField{"msg", &ContentEntity::msg},
        };
    }

    bool operator==(const ContentEntity&) const = default;
};
