#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A TCP server on 127.0.0.1 for tests: it accepts on a thread of its own and hands each connection to `serve`
// on another; destroying it ends every connection and joins every thread. What is said on a connection is the
// owner's business: the owner declares its server last, so that the server stops before what `serve` uses
// goes.
class LoopbackServer {
public:
    explicit LoopbackServer(std::function<void(int fd)> serve);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return _port; }
    int connectionCount() const { return _connections; }
    bool stopping() const { return _stopping; }
    // Sleeps for `ms` unless the server stops first; false when it stops.
    bool sleep(int ms);
    // Sleeps until the server stops.
    void sleepUntilStopped();

    // A port on which nothing listens.
    static int closedPort();

private:
    void _acceptLoop();

    std::function<void(int fd)> _serve;
    int _listenFd = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _connections{0};

    std::mutex _mutex;
    std::condition_variable _stopped;
    std::vector<std::thread> _threads;
    std::vector<int> _fds;
    std::thread _acceptThread;
};
