#pragma once

#include <QtGlobal>

class QNetworkReply;

// Bounds one reply in time and size: it is aborted when the whole exchange outlasts `deadlineMs` (a server
// trickling a byte now and then never trips a silence timer), when the server announces a body larger than
// `maxBytes`, or when more than that arrives. An aborted reply ends with OperationCanceledError.
class ReplyGuard {
public:
    static void limit(QNetworkReply* reply, int deadlineMs, qint64 maxBytes);
    // Whether the guard cut `reply` short because of its size.
    static bool tooLarge(const QNetworkReply* reply);
};
