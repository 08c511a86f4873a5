#pragma once

#include <QString>
#include <optional>

// A failed server call: the HTTP status, the envelope's "code" or one of the pipeline's own codes.
// Carried as a value inside ExtResult; never thrown.
class NetException {
public:
    NetException() = default;
    NetException(int code, std::optional<QString> msg) : code(code), msg(std::move(msg)) {}

    // What error toasts show.
    QString toString() const { return msg.value_or(QStringLiteral("Exception")); }

    int code = 0;
    std::optional<QString> msg;
};
