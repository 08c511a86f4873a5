/*
 * Models an order submission's answer in two levels, an envelope and its payload, both made of
 * optionals so that a missing value stays distinguishable from zero or empty text.
 */
#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// Answer of an order submission; displayContent is the text of the payment QR code.
struct SubmitPayData {
    static constexpr const char* entityName = "SubmitPayData";

    std::optional<qint64> status;
    std::optional<QString> displayMode;
    std::optional<QString> displayContent;

    // The member pointers differ in type, qint64 against QString, and a tuple can hold them side
    // by side.
    static auto fields() {
        return std::tuple{
            EntityField{"status", &SubmitPayData::status},
            EntityField{"displayMode", &SubmitPayData::displayMode},
            EntityField{"displayContent", &SubmitPayData::displayContent},
        };
    }

    bool operator==(const SubmitPayData&) const = default;
};

// Answer of the order submission.
struct SubmitPayEntity {
    static constexpr const char* entityName = "SubmitPayEntity";

    std::optional<qint64> code;
    // Reading displayContent takes two checks: first that data is set, then that the text inside
    // it is.
    std::optional<SubmitPayData> data;
    std::optional<QString> msg;

    static auto fields() {
        return std::tuple{
            EntityField{"code", &SubmitPayEntity::code},
            EntityField{"data", &SubmitPayEntity::data},
            EntityField{"msg", &SubmitPayEntity::msg},
        };
    }

    bool operator==(const SubmitPayEntity&) const = default;
};
