/*
 * A TCP relay on loopback that can act out a network outage. Each accepted connection is paired
 * with one to the target port, and _pass moves bytes both ways between them. While the relay is
 * down nothing is passed on, and a pair that had bytes waiting stays dead even after the relay
 * returns.
 */
#include "LinkFront.h"

#include <QHostAddress>

LinkFront::LinkFront(quint16 targetPort) : _targetPort(targetPort) {
    // One connection waiting fills the queue: then the kernel drops every further SYN.
    _server.setListenBacklogSize(0);
    // No port is given, so the system picks a free one, which url() reports.
    _server.listen(QHostAddress::LocalHost);
    connect(&_server, &QTcpServer::newConnection, this, &LinkFront::_accept);
}

LinkFront::~LinkFront() {
    _server.close();
    _pipes.clear();
}

QString LinkFront::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort());
}

// Accepting is paused before the filler connects; otherwise the relay would take the filler in and
// the queue would stay open.
void LinkFront::goDown() {
    _down = true;
    _server.pauseAccepting();
    _filler = std::make_unique<QTcpSocket>();
    _filler->connectToHost(QHostAddress::LocalHost, _server.serverPort());
    _filler->waitForConnected(1000);
}

// The flag must fall before the pipes are run, or _pass would only mark them stuck.
void LinkFront::comeBack() {
    _down = false;
    _filler.reset();
    _server.resumeAccepting();
    for (auto& pipe : _pipes) _pass(*pipe);
}

void LinkFront::_accept() {
    while (QTcpSocket* accepted = _server.nextPendingConnection()) {
        auto pipe = std::make_unique<Pipe>();
        pipe->near.reset(accepted);
        // The server is the socket's parent by default; the pipe's pointer must be its sole owner.
        accepted->setParent(nullptr);
        pipe->far = std::make_unique<QTcpSocket>();
        pipe->far->connectToHost(QHostAddress::LocalHost, _targetPort);
        Pipe* raw = pipe.get();
        connect(raw->near.get(), &QTcpSocket::readyRead, this, [this, raw] { _pass(*raw); });
        connect(raw->far.get(), &QTcpSocket::readyRead, this, [this, raw] { _pass(*raw); });
        // Bytes that arrive before the target has answered stay in the near socket, and this
        // signal sends them on.
        connect(raw->far.get(), &QTcpSocket::connected, this, [this, raw] { _pass(*raw); });
        connect(raw->far.get(), &QTcpSocket::disconnected, raw->near.get(), &QTcpSocket::disconnectFromHost);
        connect(raw->near.get(), &QTcpSocket::disconnected, raw->far.get(), &QTcpSocket::disconnectFromHost);
        _pipes.push_back(std::move(pipe));
    }
}

void LinkFront::_pass(Pipe& pipe) {
    if (_down) {
        // Bytes sent into the outage: this connection is left behind.
        if (pipe.near->bytesAvailable() > 0 || pipe.far->bytesAvailable() > 0) pipe.stuck = true;
        return;
    }
    if (pipe.stuck || pipe.far->state() != QAbstractSocket::ConnectedState) return;
    if (pipe.near->bytesAvailable() > 0) pipe.far->write(pipe.near->readAll());
    if (pipe.far->bytesAvailable() > 0) pipe.near->write(pipe.far->readAll());
}
