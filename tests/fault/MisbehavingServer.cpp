/*
 * Answers HTTP requests in deliberately broken ways, so that a client's limits and timeouts can be
 * tried. behave sets the conduct for paths without a route, and route gives one path a regular
 * answer of its own. _serve reads one request, records its path, copies the settings under the
 * mutex and releases it before it sleeps or sends, so a stalled connection blocks neither the
 * setters nor the counters.
 */
#include "MisbehavingServer.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>

namespace {

// A negative `length` sends no Content-Length: the body then runs until the connection closes.
std::string head(int status, long long length) {
    const std::string announced = length < 0 ? "" : "Content-Length: " + std::to_string(length) + "\r\n";
    return "HTTP/1.1 " + std::to_string(status) + " Scripted\r\nContent-Type: application/json\r\n" +
           announced + "Connection: close\r\n\r\n";
}

// The request head and as much of its body as its Content-Length names; the path, or "" when the peer left.
std::string readRequest(int fd) {
    std::string buffer;
    char chunk[4096];
    size_t end;
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
        // The head may arrive in pieces, so reading goes on until the blank line; zero or less
        // means the peer closed or the read failed.
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return {};
        buffer.append(chunk, static_cast<size_t>(n));
    }
    size_t length = 0;
    // Header names are case-insensitive, so the search runs on a lowered copy while the path is
    // later cut from the original.
    std::string lower = buffer.substr(0, end);
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    const size_t at = lower.find("\r\ncontent-length:");
    // 17 is the length of the search text with its leading line break. Without the header the
    // length stays 0 and no body is awaited.
    if (at != std::string::npos) length = std::stoul(lower.substr(at + 17));
    // The 4 is the blank line after the head: a head of 120 bytes with a body of 30 is complete at
    // 154.
    while (buffer.size() < end + 4 + length) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return {};
        buffer.append(chunk, static_cast<size_t>(n));
    }
    // "GET /a?x=1 HTTP/1.1" gives the target "/a?x=1" and, without its query, the path "/a".
    const size_t start = buffer.find(' ') + 1;
    const std::string target = buffer.substr(start, buffer.find(' ', start) - start);
    return target.substr(0, target.find('?'));
}

}  // namespace

void MisbehavingServer::behave(Mode mode, int status, std::string body) {
    std::lock_guard lock(_mutex);
    _mode = mode;
    // A zero status or an empty body leaves the earlier default in place, whereas the mode is
    // replaced on each call.
    if (status) _default.status = status;
    if (!body.empty()) _default.body = std::move(body);
}

void MisbehavingServer::route(const std::string& path, int status, std::string body, int delayMs) {
    std::lock_guard lock(_mutex);
    _routes[path] = Route{status, std::move(body), delayMs};
}

std::string MisbehavingServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port()) + path;
}

int MisbehavingServer::requestCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_paths.size());
}

int MisbehavingServer::requestCount(const std::string& path) const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(std::count(_paths.begin(), _paths.end(), path));
}

bool MisbehavingServer::_send(int fd, const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could end
    // the test process. A partial send counts as a failure and is not added to the total.
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
        return false;
    _bytesSent += static_cast<long long>(bytes.size());
    return true;
}

void MisbehavingServer::_serve(int fd) {
    // One request per connection: every answer says Connection: close.
    const std::string path = readRequest(fd);
    if (path.empty()) return;
    Mode mode;
    Route answer;
    {
        std::lock_guard lock(_mutex);
        // Recorded before any delay or answer, so the counters include requests that are still
        // hanging.
        _paths.push_back(path);
        const auto routed = _routes.find(path);
        // A routed path is answered properly whatever the current mode, so one endpoint can work
        // while the others misbehave.
        mode = routed == _routes.end() ? _mode : Mode::Answer;
        answer = routed == _routes.end() ? _default : routed->second;
    }
    if (answer.delayMs > 0 && !_server.sleep(answer.delayMs)) return;
    switch (mode) {
        case Mode::Answer:
            _send(fd, head(answer.status, static_cast<long long>(answer.body.size())) + answer.body);
            break;
        case Mode::Hang:
            _server.sleepUntilStopped();
            break;
        case Mode::Trickle:
            // Announces 1048576 bytes but sends one space a second, so data keeps arriving and a
            // timeout that restarts with each byte would not fire.
            if (!_send(fd, head(200, 1 << 20))) return;
            while (_server.sleep(1000) && _send(fd, " ")) {
            }
            break;
        case Mode::HugeBody: {
            // With no length announced, the client can notice the size only by counting what
            // arrives.
            if (!_send(fd, head(200, -1))) return;
            const std::string block(64 * 1024, ' ');
            for (long long sent = 0; sent < hugeBytes && !_server.stopping();
                 sent += static_cast<long long>(block.size())) {
                if (!_send(fd, block)) return;
            }
            break;
        }
        case Mode::AnnounceHuge:
            // The announced size alone should put the client off: just ten bytes of unfinished
            // JSON follow, then silence.
            if (!_send(fd, head(200, hugeBytes) + R"({"code":0,)")) return;
            _server.sleepUntilStopped();
            break;
        case Mode::CloseMidBody:
            // Announces the full length but sends half, rounded down: 5 bytes of an 11-byte body
            // before the connection closes.
            _send(fd, head(answer.status, static_cast<long long>(answer.body.size())) +
                          answer.body.substr(0, answer.body.size() / 2));
            break;
    }
    ::shutdown(fd, SHUT_RDWR);
}
