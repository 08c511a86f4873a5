#pragma once

#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

// A link in front of a loopback server that can go down as a real one does: while down, new connections get
// no answer at all (their SYNs are dropped) and no byte moves on the open ones. Once up again, new
// connections and the ones that were idle carry; a connection that had bytes on their way while it was down
// stays stuck, as one waiting on TCP's back-off does. Runs on the test's thread: the test must let events
// run.
class LinkFront : public QObject {
public:
    // Passes connections to 127.0.0.1:`targetPort`.
    explicit LinkFront(quint16 targetPort);
    ~LinkFront() override;

    QString url() const;
    void goDown();
    void comeBack();

private:
    struct Pipe {
        std::unique_ptr<QTcpSocket> near;  // the client's side
        std::unique_ptr<QTcpSocket> far;   // to the target
        bool stuck = false;
    };
    void _accept();
    void _pass(Pipe& pipe);

    QTcpServer _server;
    quint16 _targetPort;
    bool _down = false;
    std::unique_ptr<QTcpSocket> _filler;
    std::vector<std::unique_ptr<Pipe>> _pipes;
};
