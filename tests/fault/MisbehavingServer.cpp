#include "MisbehavingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace {

int listeningSocket(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on the loopback port");
    }
    return fd;
}

int portOf(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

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
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return {};
        buffer.append(chunk, static_cast<size_t>(n));
    }
    size_t length = 0;
    std::string lower = buffer.substr(0, end);
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    const size_t at = lower.find("\r\ncontent-length:");
    if (at != std::string::npos) length = std::stoul(lower.substr(at + 17));
    while (buffer.size() < end + 4 + length) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return {};
        buffer.append(chunk, static_cast<size_t>(n));
    }
    const size_t start = buffer.find(' ') + 1;
    const std::string target = buffer.substr(start, buffer.find(' ', start) - start);
    return target.substr(0, target.find('?'));
}

}  // namespace

MisbehavingServer::MisbehavingServer(int port) {
    _listenFd = listeningSocket(port);
    _port = portOf(_listenFd);
    _acceptThread = std::thread([this] { _acceptLoop(); });
}

MisbehavingServer::~MisbehavingServer() {
    _stopping = true;
    ::shutdown(_listenFd, SHUT_RDWR);
    _acceptThread.join();
    ::close(_listenFd);
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(_mutex);
        for (int fd : _fds) ::shutdown(fd, SHUT_RDWR);
        threads.swap(_threads);
    }
    _stopped.notify_all();
    for (auto& thread : threads) thread.join();
    for (int fd : _fds) ::close(fd);
}

void MisbehavingServer::behave(Mode mode, int status, std::string body) {
    std::lock_guard lock(_mutex);
    _mode = mode;
    if (status) _default.status = status;
    if (!body.empty()) _default.body = std::move(body);
}

void MisbehavingServer::route(const std::string& path, int status, std::string body, int delayMs) {
    std::lock_guard lock(_mutex);
    _routes[path] = Route{status, std::move(body), delayMs};
}

std::string MisbehavingServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

int MisbehavingServer::requestCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_paths.size());
}

int MisbehavingServer::requestCount(const std::string& path) const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(std::count(_paths.begin(), _paths.end(), path));
}

void MisbehavingServer::_acceptLoop() {
    while (!_stopping) {
        const int fd = ::accept(_listenFd, nullptr, nullptr);
        if (fd < 0) return;
        std::lock_guard lock(_mutex);
        _fds.push_back(fd);
        _threads.emplace_back([this, fd] { _serve(fd); });
    }
}

bool MisbehavingServer::_send(int fd, const std::string& bytes) {
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
        return false;
    _bytesSent += static_cast<long long>(bytes.size());
    return true;
}

// False when the server is stopping.
bool MisbehavingServer::_wait(int ms) {
    std::unique_lock lock(_mutex);
    return !_stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _stopping.load(); });
}

void MisbehavingServer::_serve(int fd) {
    // One request per connection: every answer says Connection: close.
    const std::string path = readRequest(fd);
    if (path.empty()) return;
    Mode mode;
    Route answer;
    {
        std::lock_guard lock(_mutex);
        _paths.push_back(path);
        const auto routed = _routes.find(path);
        mode = routed == _routes.end() ? _mode : Mode::Answer;
        answer = routed == _routes.end() ? _default : routed->second;
    }
    if (answer.delayMs > 0 && !_wait(answer.delayMs)) return;
    switch (mode) {
        case Mode::Answer:
            _send(fd, head(answer.status, static_cast<long long>(answer.body.size())) + answer.body);
            break;
        case Mode::Hang:
            _wait(24 * 60 * 60 * 1000);
            break;
        case Mode::Trickle:
            if (!_send(fd, head(200, 1 << 20))) return;
            while (_wait(1000) && _send(fd, " ")) {
            }
            break;
        case Mode::HugeBody: {
            if (!_send(fd, head(200, -1))) return;
            const std::string block(64 * 1024, ' ');
            for (long long sent = 0; sent < hugeBytes && !_stopping;
                 sent += static_cast<long long>(block.size())) {
                if (!_send(fd, block)) return;
            }
            break;
        }
        case Mode::AnnounceHuge:
            if (!_send(fd, head(200, hugeBytes) + R"({"code":0,)")) return;
            _wait(24 * 60 * 60 * 1000);
            break;
        case Mode::CloseMidBody:
            _send(fd, head(answer.status, static_cast<long long>(answer.body.size())) +
                          answer.body.substr(0, answer.body.size() / 2));
            break;
    }
    ::shutdown(fd, SHUT_RDWR);
}
