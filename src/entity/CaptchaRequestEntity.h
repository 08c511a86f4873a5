/*
 * Describes a captcha request, with its single point and its list of points, as entities whose
 * tables give the JSON keys and their order. An unset field stays distinct from zero or empty text
 * and is written as null, so a fresh CaptchaRequestEntity still yields all 19 keys. On reading, a
 * bad scalar or a bad point is left absent, whereas a bad element in wordList or pointList rejects
 * the whole request.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// Registered for conversion only.
struct CaptchaRequestPoint {
    static constexpr const char* entityName = "CaptchaRequestPoint";

    std::optional<QString> secretKey;
    // Coordinates are whole numbers: 12.7 in the JSON is cut toward zero and stored as 12.
    std::optional<qint64> x;
    std::optional<qint64> y;

    static auto fields() {
        return std::tuple{
            EntityField{"secretKey", &CaptchaRequestPoint::secretKey},
            EntityField{"x", &CaptchaRequestPoint::x},
            EntityField{"y", &CaptchaRequestPoint::y},
        };
    }

    bool operator==(const CaptchaRequestPoint&) const = default;
};

// Registered for conversion only.
struct CaptchaRequestPointList {
    // One element of pointList, despite the name. JsonConvert finds the registered entry by this
    // string together with the type, so changing the string here alone makes the conversion fail.
    static constexpr const char* entityName = "CaptchaRequestPointList";

    std::optional<qint64> x;
    std::optional<qint64> y;

    static auto fields() {
        return std::tuple{
            EntityField{"x", &CaptchaRequestPointList::x},
            EntityField{"y", &CaptchaRequestPointList::y},
        };
    }

    bool operator==(const CaptchaRequestPointList&) const = default;
};

// Registered for conversion only.
struct CaptchaRequestEntity {
    static constexpr const char* entityName = "CaptchaRequestEntity";

    std::optional<QString> captchaId;
    std::optional<QString> projectCode;
    std::optional<QString> captchaType;
    std::optional<QString> captchaOriginalPath;
    std::optional<QString> captchaFontType;
    std::optional<qint64> captchaFontSize;
    std::optional<QString> secretKey;
    std::optional<QString> originalImageBase64;
    std::optional<CaptchaRequestPoint> point;
    std::optional<QString> jigsawImageBase64;
    // Each element is turned into text, so [5, true] gives "5" and "true"; a null element fails
    // the list and with it the request.
    std::optional<QList<QString>> wordList;
    std::optional<QList<CaptchaRequestPointList>> pointList;
    std::optional<QString> pointJson;
    std::optional<QString> token;
    std::optional<bool> result;
    std::optional<QString> captchaVerification;
    std::optional<QString> clientUid;
    std::optional<qint64> ts;
    std::optional<QString> browserInfo;

    static auto fields() {
        // Keys are written in this order, so moving a row changes the JSON text. A member without
        // a row is neither read nor written.
        return std::tuple{
            EntityField{"captchaId", &CaptchaRequestEntity::captchaId},
            EntityField{"projectCode", &CaptchaRequestEntity::projectCode},
            EntityField{"captchaType", &CaptchaRequestEntity::captchaType},
            EntityField{"captchaOriginalPath", &CaptchaRequestEntity::captchaOriginalPath},
            EntityField{"captchaFontType", &CaptchaRequestEntity::captchaFontType},
            EntityField{"captchaFontSize", &CaptchaRequestEntity::captchaFontSize},
            EntityField{"secretKey", &CaptchaRequestEntity::secretKey},
            EntityField{"originalImageBase64", &CaptchaRequestEntity::originalImageBase64},
            EntityField{"point", &CaptchaRequestEntity::point},
            EntityField{"jigsawImageBase64", &CaptchaRequestEntity::jigsawImageBase64},
            EntityField{"wordList", &CaptchaRequestEntity::wordList},
            EntityField{"pointList", &CaptchaRequestEntity::pointList},
            EntityField{"pointJson", &CaptchaRequestEntity::pointJson},
            EntityField{"token", &CaptchaRequestEntity::token},
            EntityField{"result", &CaptchaRequestEntity::result},
            EntityField{"captchaVerification", &CaptchaRequestEntity::captchaVerification},
            EntityField{"clientUid", &CaptchaRequestEntity::clientUid},
            EntityField{"ts", &CaptchaRequestEntity::ts},
            EntityField{"browserInfo", &CaptchaRequestEntity::browserInfo},
        };
    }

    bool operator==(const CaptchaRequestEntity&) const = default;
};
