/*
 * Adds typed results on top of Transport: it forwards the request unchanged, passes a failure
 * through as it is, and converts a successful envelope into `T`.
 */
#pragma once

#include "JsonConvert.h"
#include "Transport.h"

// One transport for one request: sends it, checks the envelope and converts it into the entity `T`.
template <class T>
class TransportBase {
public:
    QCoro::Task<ExtResult<T>> request(QString url, HttpMethod method, Headers headers,
                                      QString contentType = {}, RequestData data = {},
                                      QueryParameters queryParameters = {}) {
        Transport transport;
        const ExtResult<QJsonObject> envelope =
            co_await transport.request(std::move(url), method, std::move(headers), std::move(contentType),
                                       std::move(data), std::move(queryParameters));
        if (envelope.hasError()) co_return ExtResult<T>::failure(envelope.error());
        // The whole envelope is converted, not a field of it, so `T` has to describe the outer
        // object with its "code".
        std::optional<T> converted = JsonConvert::fromJsonAsT<T>(QJsonValue(envelope.data()));
        // The same code and text as for an unreadable body, so callers see one kind of conversion
        // failure.
        if (!converted) co_return ExtResult<T>::failure({999, QStringLiteral("数据通信异常")});
        co_return ExtResult<T>::success(std::move(*converted));
    }
};
