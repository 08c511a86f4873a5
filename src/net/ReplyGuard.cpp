#include "ReplyGuard.h"

#include <QNetworkReply>
#include <QTimer>
#include <utility>

namespace {
// What the network thread may read ahead of this thread. Without a bound it reads as fast as the server
// sends, however far this thread lags behind, and goes on for a while after an abort.
constexpr qint64 readAheadBytes = 1024 * 1024;
}  // namespace

ReplyGuard* ReplyGuard::limit(QNetworkReply* reply, int deadlineMs, qint64 maxBytes) {
    return new ReplyGuard(reply, deadlineMs, maxBytes);
}

ReplyGuard::ReplyGuard(QNetworkReply* reply, int deadlineMs, qint64 maxBytes)
    : QObject(reply), _reply(reply), _maxBytes(maxBytes) {
    auto* deadline = new QTimer(this);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(deadlineMs);
    reply->setReadBufferSize(readAheadBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant announced = _reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > _maxBytes) _abortTooLarge();
    });
    // Reading as data arrives is what lets the network thread go on: it waits while its share is unread.
    connect(reply, &QNetworkReply::readyRead, this, &ReplyGuard::_read);
}

QByteArray ReplyGuard::takeBody() {
    _read();
    return std::exchange(_body, {});
}

void ReplyGuard::_read() {
    if (_tooLarge) return;
    if (_body.size() + _reply->bytesAvailable() > _maxBytes) {
        _abortTooLarge();
        return;
    }
    _body.append(_reply->readAll());
}

void ReplyGuard::_abortTooLarge() {
    _tooLarge = true;
    _body.clear();
    _reply->abort();
}
