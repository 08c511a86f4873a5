#pragma once

#include "Config.h"
#include "EventManager.h"
#include "OrderedJson.h"
#include "TokenInvalidEvent.h"
#include "TransportBase.h"

// The calls of one envelope type `T`. Stateless: a service makes one per call. A 401 or 403, in the
// status or in the envelope, fires one TokenInvalidEvent before the result is handed back.
template <class T>
class ApiBase {
public:
    // Built per call: the token may have changed since the last one.
    static Headers createHeaders() {
        const auto& source = Config::instance().tokenSource;
        const std::optional<QString> token = source ? source() : std::nullopt;
        return {
            {"terminal", QByteArray::number(Config::terminal)},
            {"Authorization", "Bearer " + (token ? token->toUtf8() : QByteArray("null"))},
            {"ak", Config::instance().appKey.toUtf8()},
        };
    }

    // A fresh one for every request.
    static TransportBase<T> createTransport() { return {}; }

    QCoro::Task<ExtResult<T>> get(QString path, QueryParameters parameters = {}) {
        return _call(std::move(path), HttpMethod::Get, {}, std::move(parameters));
    }

    QCoro::Task<ExtResult<T>> post(QString path, std::optional<OrderedJson> data = std::nullopt) {
        return _call(std::move(path), HttpMethod::Post, _body(data), {});
    }

    QCoro::Task<ExtResult<T>> put(QString path, OrderedJson data) {
        return _call(std::move(path), HttpMethod::Put, data.toJson(), {});
    }

    QCoro::Task<ExtResult<T>> del(QString path) { return _call(std::move(path), HttpMethod::Delete, {}, {}); }

    QCoro::Task<ExtResult<T>> postForm(QString path, MultipartForm form) {
        return _call(std::move(path), HttpMethod::Post, std::move(form), {});
    }

    static void tokenInvalid(std::optional<QString> sentToken) {
        EventManager::instance().fire(TokenInvalidEvent{std::move(sentToken)});
    }

private:
    static RequestData _body(const std::optional<OrderedJson>& data) {
        if (!data) return {};
        return data->toJson();
    }

    // Static and by value: nothing refers to the ApiBase object across the wait.
    static QCoro::Task<ExtResult<T>> _call(QString path, HttpMethod method, RequestData data,
                                           QueryParameters parameters) {
        const bool isForm = std::holds_alternative<MultipartForm>(data);
        TransportBase<T> transport = createTransport();
        const auto& source = Config::instance().tokenSource;
        std::optional<QString> sentToken = source ? source() : std::nullopt;
        ExtResult<T> result =
            co_await transport.request(std::move(path), method, createHeaders(),
                                       isForm ? QStringLiteral("multipart/form-data") : QString(),
                                       std::move(data), std::move(parameters));
        if (result.hasError() && (result.error().code == 401 || result.error().code == 403))
            tokenInvalid(std::move(sentToken));
        co_return result;
    }
};
