#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>

// A loopback HTTP server on the test's own thread that answers each path with its scripted envelope, or
// with an answer made from the request's query. Records the paths and queries it was asked.
class RouteServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString path;
        QString query;
        QByteArray body;
    };
    using Answer = std::function<QByteArray(const Request&)>;

    RouteServer();

    void answer(const QString& path, QByteArray envelope);
    void answer(const QString& path, Answer answer);
    QString url() const;
    int count(const QString& path) const;
    QList<Request> requests;

private:
    void _serve(class QTcpSocket* socket);

    QTcpServer _server;
    QHash<QString, Answer> _answers;
};
