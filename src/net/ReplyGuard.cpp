#include "ReplyGuard.h"

#include <QNetworkReply>
#include <QTimer>

namespace {
constexpr const char* tooLargeProperty = "tlgTooLarge";

void abortTooLarge(QNetworkReply* reply) {
    reply->setProperty(tooLargeProperty, true);
    reply->abort();
}
}  // namespace

void ReplyGuard::limit(QNetworkReply* reply, int deadlineMs, qint64 maxBytes) {
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(deadlineMs);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > maxBytes) abortTooLarge(reply);
    });
    // Nothing is read before the reply finishes, so what is waiting is the body so far.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, maxBytes] {
        if (reply->bytesAvailable() > maxBytes) abortTooLarge(reply);
    });
}

bool ReplyGuard::tooLarge(const QNetworkReply* reply) {
    return reply->property(tooLargeProperty).toBool();
}
