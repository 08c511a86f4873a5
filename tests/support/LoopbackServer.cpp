/*
 * Listens on a kernel-chosen loopback port and runs `serve` on a new thread for each accepted
 * connection. The descriptors and threads collect under the mutex until the destructor ends them
 * in order: accept loop first, then connections, then joins, then closes.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

int boundSocket() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The port stays zero, so bind picks a free one and portOf has to ask which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot bind a loopback port");
    }
    return fd;
}

int portOf(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

}  // namespace

LoopbackServer::LoopbackServer(std::function<void(int fd)> serve) : _serve(std::move(serve)) {
    _listenFd = boundSocket();
    _port = portOf(_listenFd);
    // A constructor that throws gets no destructor call, so the descriptor is closed here.
    if (::listen(_listenFd, 64) != 0) {
        ::close(_listenFd);
        throw std::runtime_error("cannot listen on a loopback port");
    }
    _acceptThread = std::thread([this] { _acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    _stopping = true;
    ::shutdown(_listenFd, SHUT_RDWR);
    _acceptThread.join();
    ::close(_listenFd);
    std::vector<std::thread> threads;
    {
        // Passing through the lock after setting `_stopping` means a sleeper that saw false is
        // already waiting when notified.
        std::lock_guard lock(_mutex);
        for (int fd : _fds) ::shutdown(fd, SHUT_RDWR);
        threads.swap(_threads);
    }
    _stopped.notify_all();
    for (auto& thread : threads) thread.join();
    // Closed only after the joins, so no descriptor number is reused while a `serve` thread still
    // holds it.
    for (int fd : _fds) ::close(fd);
}

bool LoopbackServer::sleep(int ms) {
    std::unique_lock lock(_mutex);
    // wait_for yields the predicate's value: false after the full time, hence the negation.
    return !_stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _stopping.load(); });
}

void LoopbackServer::sleepUntilStopped() {
    std::unique_lock lock(_mutex);
    _stopped.wait(lock, [this] { return _stopping.load(); });
}

int LoopbackServer::closedPort() {
    const int fd = boundSocket();
    const int port = portOf(fd);
    ::close(fd);
    return port;
}

void LoopbackServer::_acceptLoop() {
    while (!_stopping) {
        const int fd = ::accept(_listenFd, nullptr, nullptr);
        if (fd < 0) return;
        ++_connections;
        std::lock_guard lock(_mutex);
        _fds.push_back(fd);
        _threads.emplace_back([this, fd] { _serve(fd); });
    }
}
