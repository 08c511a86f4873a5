/*
 * Answers HTTP requests on the loopback address from a table of handlers keyed by path. Each
 * connection collects its bytes until headers and body are complete, then the request is recorded,
 * its handler run and the connection closed. A fixed envelope is stored as a handler that ignores
 * its request, so both kinds of answer take one path. Everything runs from socket signals, so the
 * owning thread's event loop must be running.
 */
#include "RouteServer.h"

#include <QTcpSocket>
#include <QUrl>

RouteServer::RouteServer() {
    // Port 0 lets the system choose a free port, which url() reads back.
    _server.listen(QHostAddress::LocalHost, 0);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* socket = _server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void RouteServer::answer(const QString& path, QByteArray envelope) {
    _answers.insert(path, [envelope](const Request&) { return envelope; });
}

void RouteServer::answer(const QString& path, Answer answer) {
    _answers.insert(path, std::move(answer));
}

QString RouteServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort());
}

int RouteServer::count(const QString& path) const {
    int n = 0;
    for (const Request& request : requests) n += request.path == path;
    return n;
}

void RouteServer::_serve(QTcpSocket* socket) {
    // A request may arrive in pieces; what has come so far is kept as a property on the socket,
    // apart from other connections.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    qsizetype length = 0;
    // 15 is the length of "content-length:"; trimming also removes the carriage return that
    // splitting at the newline leaves.
    for (const QByteArray& line : lines)
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
    if (buffer.size() < headerEnd + 4 + length) return;
    // "GET /a?b=1 HTTP/1.1" yields "/a?b=1" as its second word, split into path "/a" and query
    // "b=1".
    const QUrl target(QString::fromLatin1(lines.first().split(' ').value(1)));
    Request request{target.path(), target.query(), buffer.mid(headerEnd + 4, length)};
    requests.append(request);
    const auto found = _answers.constFind(request.path);
    const QByteArray body = found == _answers.constEnd() ? QByteArray(R"({"code":0,"msg":"","data":null})")
                                                         : found.value()(request);
    socket->write(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
        QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // Closes only after the pending bytes are written.
    socket->disconnectFromHost();
}
