#pragma once

#include <QString>
#include <optional>

// A failed server call: the HTTP status, the envelope's "code" or one of the pipeline's own codes.
// Carried as a value inside ExtResult; never thrown.
class NetException {
public:
    NetException() = default;
    NetException(int code, std::optional<QString> msg, bool fromEnvelope = false)
        : code(code), msg(std::move(msg)), fromEnvelope(fromEnvelope) {}

    // What error toasts show.
    QString toString() const { return msg.value_or(QStringLiteral("Exception")); }

    // The server answered and said no: 401 or 403, or a failure envelope. Not a lost connection, a time-out,
    // a server fault (5xx) or an answer that could not be read.
    bool isRefusal() const { return fromEnvelope || code == 401 || code == 403; }

    int code = 0;
    std::optional<QString> msg;
    bool fromEnvelope = false;
};
