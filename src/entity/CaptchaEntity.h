/*
 * Models a captcha answer as three nested entities, each naming its JSON keys in a field table
 * that JsonConvert walks to read and write it. The data key holds a list, so one null or non-map
 * element rejects the whole CaptchaEntity, while an unusable repData inside an element is just
 * left absent.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// Always an empty object: its contents are not modelled.
struct CaptchaRepData {
    static constexpr const char* entityName = "CaptchaRepData";

    static auto fields() { return std::tuple{}; }

    // With no members to compare, two of these are equal whatever JSON objects they were read
    // from.
    bool operator==(const CaptchaRepData&) const = default;
};

// Registered for conversion only.
struct CaptchaData {
    static constexpr const char* entityName = "CaptchaData";

    std::optional<QString> repCode;
    std::optional<QString> repMsg;
    std::optional<CaptchaRepData> repData;
    std::optional<bool> success;

    static auto fields() {
        return std::tuple{
            EntityField{"repCode", &CaptchaData::repCode},
            EntityField{"repMsg", &CaptchaData::repMsg},
            EntityField{"repData", &CaptchaData::repData},
            EntityField{"success", &CaptchaData::success},
        };
    }

    bool operator==(const CaptchaData&) const = default;
};

// Registered for conversion only.
struct CaptchaEntity {
    static constexpr const char* entityName = "CaptchaEntity";

    std::optional<qint64> code;
    std::optional<QString> msg;
    std::optional<QList<CaptchaData>> data;

    static auto fields() {
        return std::tuple{
            EntityField{"code", &CaptchaEntity::code},
            EntityField{"msg", &CaptchaEntity::msg},
            EntityField{"data", &CaptchaEntity::data},
        };
    }

    bool operator==(const CaptchaEntity&) const = default;
};
