/*
 * Checks that a probe signals a host's return once, and only after that host had gone silent. A
 * loopback listener plays the host: it can ignore new connections, take them again or refuse them.
 * Probe, listener timer and test share one thread, so time has to pass through the event loop.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include "LinkProbe.h"

namespace {

const LinkProbeTimings quick{200, 50};

// Lets time pass while events are still handled; a plain sleep would hold up the timers and
// sockets under test.
void runFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A loopback listener that can stop answering: with its accept queue full, the kernel drops every new SYN
// without a word, as a link that went down does.
class Listener {
public:
    Listener() {
        // Non-blocking, so the accept loop in answer() ends with -1 once the queue is empty and
        // does not freeze the test's only thread.
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        // The port stays 0, so the kernel picks a free one, which getsockname then reads back.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(_fd, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(_fd, 0);
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Listener() {
        if (_filler >= 0) ::close(_filler);
        close();
    }

    // One connection waits in the queue and fills it.
    void goSilent() {
        _filler = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        ::connect(_filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    // Takes every queued connection as it comes, so the next SYN is answered.
    void answer() {
        QObject::connect(&_drain, &QTimer::timeout, [this] {
            for (int fd; (fd = ::accept(_fd, nullptr, nullptr)) >= 0;) ::close(fd);
        });
        _drain.start(10);
    }
    // Nobody listens any more: a connection is refused.
    void close() {
        // The timer stops first so that it cannot accept on a closed descriptor. Setting _fd to -1
        // lets the destructor call this again after a test already did.
        _drain.stop();
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/app-api").arg(port); }

    quint16 port = 0;

private:
    int _fd = -1;
    int _filler = -1;
    QTimer _drain;
};

TEST(LinkProbeTest, TellsOnceWhenASilentHostAnswersAgain) {
    struct Row {
        const char* name;
        void (*comeBack)(Listener&);
    };
    const Row rows[] = {
        {"accepts again", [](Listener& listener) { listener.answer(); }},
        {"refuses: the host itself answers", [](Listener& listener) { listener.close(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Listener listener;
        listener.goSilent();
        LinkProbe probe(nullptr, quick);
        QSignalSpy returned(&probe, &LinkProbe::returned);
        probe.start(listener.url());
        EXPECT_TRUE(probe.running());
        // Long enough for the probe to meet the silence, which by itself must not be reported.
        runFor(600);
        EXPECT_EQ(returned.count(), 0);
        row.comeBack(listener);
        // wait() sees only signals emitted during the wait, so no events may be processed between
        // the comeback and this line.
        EXPECT_TRUE(returned.wait(3000));
        // Still answering: nothing more to tell.
        runFor(600);
        EXPECT_EQ(returned.count(), 1);
    }
}

TEST(LinkProbeTest, AHostThatNeverWentSilentHasNotReturned) {
    Listener answering;
    answering.answer();
    Listener refusing;
    refusing.close();
    for (const QString& url : {answering.url(), refusing.url()}) {
        SCOPED_TRACE(url.toStdString());
        LinkProbe probe(nullptr, quick);
        QSignalSpy returned(&probe, &LinkProbe::returned);
        probe.start(url);
        runFor(600);
        EXPECT_EQ(returned.count(), 0);
    }
}

TEST(LinkProbeTest, StoppedOrGivenNoHttpAddressItTriesNothing) {
    Listener listener;
    listener.goSilent();
    LinkProbe probe(nullptr, quick);
    QSignalSpy returned(&probe, &LinkProbe::returned);
    probe.start(listener.url());
    // The silence comes first, so the answer after stop() would count as a return if the probe
    // were still at work.
    runFor(400);
    probe.stop();
    EXPECT_FALSE(probe.running());
    listener.answer();
    runFor(600);
    EXPECT_EQ(returned.count(), 0);
    for (const char* url : {"file:///etc/hosts", "rtmp://127.0.0.1/live", ""}) {
        probe.start(QString::fromLatin1(url));
        EXPECT_FALSE(probe.running()) << url;
    }
}

}  // namespace
