#pragma once

#include <QByteArray>
#include <QObject>

class QNetworkReply;

// Bounds one reply in time and size and collects its body as it arrives. The reply is aborted when the whole
// exchange outlasts `deadlineMs` (a server trickling a byte now and then never trips a silence timer), when
// the server announces a body larger than `maxBytes`, or when more than that arrives. An aborted reply ends
// with OperationCanceledError. The guard is the reply's child and dies with it.
class ReplyGuard : public QObject {
public:
    static ReplyGuard* limit(QNetworkReply* reply, int deadlineMs, qint64 maxBytes);

    // Whether the guard cut the reply short because of its size.
    bool tooLarge() const { return _tooLarge; }
    // The body once the reply has finished: the guard has read it, the reply holds none of it.
    QByteArray takeBody();

private:
    ReplyGuard(QNetworkReply* reply, int deadlineMs, qint64 maxBytes);
    void _read();
    void _abortTooLarge();

    QNetworkReply* _reply;
    qint64 _maxBytes;
    QByteArray _body;
    bool _tooLarge = false;
};
