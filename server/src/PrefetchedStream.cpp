/*
 * Feeds an HTTP request from bytes already received, then from the socket for what is left of its
 * body. Reads move offset_ through the buffer first and afterwards count bodyLeft down; writes go
 * straight to the socket. Socket transfers wait in wait_ first. The connection is held by
 * reference and changed in place, so it must outlive the stream.
 */
#include "PrefetchedStream.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

PrefetchedStream::PrefetchedStream(ConnectionFront::Accepted& connection)
    : connection_(connection), deadline_(std::chrono::steady_clock::now() + bodyDeadline) {}

// A read waits for ioTimeout or the time left until deadline_, whichever is shorter: with 2 s left
// it waits 2 s, not 5. Writes ignore the deadline.
bool PrefetchedStream::wait_(short events) const {
    pollfd watched{connection_.fd, events, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        events == POLLIN ? std::min<std::chrono::steady_clock::duration>(
                               ioTimeout, deadline_ - std::chrono::steady_clock::now())
                         : std::chrono::steady_clock::duration(ioTimeout));
    // A negative timeout would make poll wait without end.
    if (left.count() <= 0) return false;
    int ready;
    do {
        ready = ::poll(&watched, 1, static_cast<int>(left.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (watched.revents & events) && !(watched.revents & POLLERR);
}

bool PrefetchedStream::is_readable() const {
    if (offset_ < connection_.received.size()) return true;
    return connection_.bodyLeft > 0 && wait_(POLLIN);
}

bool PrefetchedStream::is_writable() const {
    return wait_(POLLOUT);
}

ssize_t PrefetchedStream::read(char* ptr, size_t size) {
    if (offset_ < connection_.received.size()) {
        const size_t count = std::min(size, connection_.received.size() - offset_);
        std::copy_n(connection_.received.data() + offset_, count, ptr);
        offset_ += count;
        return static_cast<ssize_t>(count);
    }
    // Ends the body without touching the socket, so bytes sent beyond the declared length are not
    // read as part of it.
    if (connection_.bodyLeft == 0) return 0;
    for (;;) {
        if (!wait_(POLLIN)) return -1;
        const ssize_t count = ::recv(connection_.fd, ptr, std::min(size, connection_.bodyLeft), 0);
        // Going round again passes through wait_, so retries still end at the deadline.
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (count > 0) connection_.bodyLeft -= static_cast<size_t>(count);
        return count;
    }
}

ssize_t PrefetchedStream::write(const char* ptr, size_t size) {
    for (;;) {
        if (!wait_(POLLOUT)) return -1;
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the process.
        const ssize_t count = ::send(connection_.fd, ptr, size, MSG_NOSIGNAL);
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        return count;
    }
}

void PrefetchedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = connection_.address;
    port = connection_.port;
}

void PrefetchedStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    ip.clear();
    port = 0;
    if (getsockname(connection_.fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (local.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(local);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(local);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

socket_t PrefetchedStream::socket() const {
    return connection_.fd;
}
