#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <optional>
#include <utility>

#include "OrderedJson.h"

Q_DECLARE_LOGGING_CATEGORY(lcCaptcha)

// The answer of one captcha request. `failed` means no answer arrived at all (refused, timed out, reset);
// otherwise `body` holds the decoded body of a 200 answer (null when it is not JSON) and is none for every
// other status.
struct HttpAnswer {
    bool failed = false;
    QString failure;
    std::optional<QJsonValue> body;
};

// The captcha service's own small client: none of the API headers, its own envelope, a new network client
// for every call.
class HttpManager {
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    // The API host; set at start-up.
    static QString baseUrl;
    static constexpr int sendTimeoutMs = 15000;
    // A puzzle is two small pictures in Base64; anything far larger is not a puzzle.
    static constexpr qint64 maxAnswerBytes = 4LL * 1024 * 1024;

    static QCoro::Task<HttpAnswer> requestData(QString path, OrderedJson data, Headers headers);
};
