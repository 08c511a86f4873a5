#include "LinkProbe.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include "HttpAddress.h"

LinkProbe::LinkProbe(QObject* parent, LinkProbeTimings timings)
    : QObject(parent), _timings(timings), _deadline(new QTimer(this)), _next(new QTimer(this)) {
    _deadline->setSingleShot(true);
    _deadline->setInterval(_timings.connectTimeout);
    connect(_deadline, &QTimer::timeout, this, [this] { _settle(false); });
    _next->setSingleShot(true);
    _next->setInterval(_timings.interval);
    connect(_next, &QTimer::timeout, this, &LinkProbe::_try);
}

void LinkProbe::start(const QString& url) {
    const QUrl address(url);
    if (!isHttpAddress(address)) {
        stop();
        return;
    }
    const bool encrypted = address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const quint16 port = static_cast<quint16>(address.port(encrypted ? 443 : 80));
    if (running() && address.host() == _host && port == _port) return;
    stop();
    _host = address.host();
    _port = port;
    _try();
}

void LinkProbe::stop() {
    _host.clear();
    _port = 0;
    _seenSilent = false;
    _deadline->stop();
    _next->stop();
    if (_socket) {
        _socket->disconnect(this);
        _socket->abort();
        _socket->deleteLater();
        _socket = nullptr;
    }
}

void LinkProbe::_try() {
    _socket = new QTcpSocket(this);
    // The path to the host itself, not to a proxy.
    _socket->setProxy(QNetworkProxy::NoProxy);
    connect(_socket, &QTcpSocket::connected, this, [this] { _settle(true); });
    connect(_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A refusal comes from the host: the link carries. Anything else (no route, no name) is silence.
        _settle(error == QAbstractSocket::ConnectionRefusedError);
    });
    _deadline->start();
    _socket->connectToHost(_host, _port);
}

void LinkProbe::_settle(bool answered) {
    if (!_socket) return;
    _deadline->stop();
    _socket->disconnect(this);
    _socket->abort();
    _socket->deleteLater();
    _socket = nullptr;
    const bool returnedNow = answered && _seenSilent;
    _seenSilent = !answered;
    _next->start();
    if (returnedNow) emit returned();
}
