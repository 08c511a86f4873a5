#pragma once

#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

// How a probe paces its tries, in milliseconds.
struct LinkProbeTimings {
    int connectTimeout =
        1000;            // a connection not made by then counts as no answer (TCP sends its SYN again at 1 s)
    int interval = 500;  // between the end of one try and the next
};

// Tells when a host that stopped answering answers again. While it runs it opens one TCP connection at a
// time to the host, gives each a short time to connect, closes it at once and tries again a moment later:
// at most one connection attempt in flight, nothing sent over it. A request that went out while the link
// was down waits on TCP's back-off or its own time-out, long after the link came back; this notices within
// about a second.
class LinkProbe : public QObject {
    Q_OBJECT
public:
    explicit LinkProbe(QObject* parent = nullptr, LinkProbeTimings timings = {});

    // Probes the host of `url` (http or https, its port or the scheme's) until stopped; already probing
    // it, it goes on as it was. An address that is not http(s) probes nothing.
    void start(const QString& url);
    void stop();
    bool running() const { return !_host.isEmpty(); }

signals:
    // The host answered (connected, or refused: the host itself said no) after at least one try it did not
    // answer at all. Once per return.
    void returned();

private:
    void _try();
    void _settle(bool answered);

    const LinkProbeTimings _timings;
    QTcpSocket* _socket = nullptr;
    QTimer* _deadline;
    QTimer* _next;
    QString _host;
    quint16 _port = 0;
    bool _seenSilent = false;
};
