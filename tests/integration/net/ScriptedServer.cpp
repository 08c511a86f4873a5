/*
 * Serves scripted HTTP/1.1 answers over raw sockets. One thread accepts connections and starts a
 * further thread for each, which reads requests in turn, records them and sends the currently
 * scripted answer. The test's thread changes the script and copies the records, with _mutex
 * guarding both. Destruction has to stop and join the threads in a fixed order before it closes
 * their sockets.
 */
#include "ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Port 0 lets the kernel pick a free port, which portOf reads back, so several servers can run
// side by side.
int boundSocket() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = loopback(0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("bind failed");
    }
    return fd;
}

int portOf(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 502:
            return "Bad Gateway";
        default:
            return "Status";
    }
}

}  // namespace

std::string RecordedRequest::header(const std::string& name) const {
    const int index = headerIndex(name);
    return index < 0 ? std::string() : headers[index].second;
}

bool RecordedRequest::hasHeader(const std::string& name) const {
    return headerIndex(name) >= 0;
}

int RecordedRequest::headerIndex(const std::string& name) const {
    for (size_t i = 0; i < headers.size(); ++i) {
        if (::strcasecmp(headers[i].first.c_str(), name.c_str()) == 0) return static_cast<int>(i);
    }
    return -1;
}

std::string RecordedRequest::query() const {
    const auto mark = target.find('?');
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

ScriptedServer::ScriptedServer() {
    _listenFd = boundSocket();
    _port = portOf(_listenFd);
    ::listen(_listenFd, 16);
    // Started in the body, when the members declared after the thread, such as _mutex, already
    // exist.
    _acceptThread = std::thread([this] { _acceptLoop(); });
}

ScriptedServer::~ScriptedServer() {
    // The shutdown wakes the blocked accept, and joining that thread first means no connection can
    // be added while the lists are taken down.
    _stopping = true;
    ::shutdown(_listenFd, SHUT_RDWR);
    _acceptThread.join();
    ::close(_listenFd);
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(_mutex);
        for (int fd : _connectionFds) ::shutdown(fd, SHUT_RDWR);
        // The threads are moved out and joined without the lock, because they may need _mutex
        // themselves to finish.
        threads.swap(_connectionThreads);
    }
    _stopped.notify_all();
    for (auto& thread : threads) thread.join();
    // Closed only after the joins, so no running thread holds a descriptor number that the system
    // may hand out again.
    for (int fd : _connectionFds) ::close(fd);
}

void ScriptedServer::reply(int status, std::string body, std::string extraHeaders) {
    std::lock_guard lock(_mutex);
    _status = status;
    _body = std::move(body);
    _extraHeaders = std::move(extraHeaders);
    _hang = false;
}

void ScriptedServer::hang() {
    std::lock_guard lock(_mutex);
    _hang = true;
}

QString ScriptedServer::url(const QString& path) const {
    // path goes in last, so percent sequences in it are not taken for place markers. It needs its
    // own leading slash.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(_port).arg(path);
}

std::vector<RecordedRequest> ScriptedServer::requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

int ScriptedServer::closedPort() {
    const int fd = boundSocket();
    const int port = portOf(fd);
    ::close(fd);
    return port;
}

void ScriptedServer::_acceptLoop() {
    while (!_stopping) {
        const int fd = ::accept(_listenFd, nullptr, nullptr);
        if (fd < 0) return;
        ++_connections;
        std::lock_guard lock(_mutex);
        _connectionFds.push_back(fd);
        _connectionThreads.emplace_back([this, fd] { _serve(fd); });
    }
}

// The caller holds _mutex. A 204 goes out without body or Content-Length, and each line in
// _extraHeaders must bring its own CRLF.
std::string ScriptedServer::_response() const {
    std::string head = "HTTP/1.1 " + std::to_string(_status) + " " + reason(_status) + "\r\n";
    if (_status == 204) return head + _extraHeaders + "\r\n";
    return head + "Content-Type: application/json\r\nContent-Length: " + std::to_string(_body.size()) +
           "\r\n" + _extraHeaders + "\r\n" + _body;
}

void ScriptedServer::_serve(int fd) {
    // Bytes read past the end of one request stay here for the next one.
    std::string buffer;
    char chunk[4096];
    auto receive = [&] {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
        return true;
    };
    // Keep-alive: one request after the other on the same connection.
    while (!_stopping) {
        size_t headEnd;
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!receive()) return;
        }
        RecordedRequest request;
        const std::string head = buffer.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t space = requestLine.find(' ');
        request.method = requestLine.substr(0, space);
        // In "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the 10 - 3 - 1 = 6 characters
        // from position 4 give /a?x=1.
        request.target = requestLine.substr(space + 1, requestLine.rfind(' ') - space - 1);
        size_t contentLength = 0;
        // head ends without a CRLF, so the search after the last header gives npos, which takes
        // the rest of head and stops the loop.
        while (lineEnd != std::string::npos) {
            const size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line =
                head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const size_t colon = line.find(':');
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers.emplace_back(line.substr(0, colon), value);
        }
        if (request.hasHeader("Content-Length")) contentLength = std::stoul(request.header("Content-Length"));
        buffer.erase(0, headEnd + 4);
        while (buffer.size() < contentLength) {
            if (!receive()) return;
        }
        request.body = buffer.substr(0, contentLength);
        buffer.erase(0, contentLength);

        std::unique_lock lock(_mutex);
        // Recorded before the answer is sent, so a client that has its answer finds its request in
        // requests().
        _requests.push_back(std::move(request));
        if (_hang) {
            // Only destruction ends this wait; a later reply does not release a connection that
            // already hangs.
            _stopped.wait(lock, [this] { return _stopping.load(); });
            return;
        }
        // Built under the lock but sent without it, so a slow send does not block the other
        // connections.
        const std::string response = _response();
        lock.unlock();
        if (::send(fd, response.data(), response.size(), MSG_NOSIGNAL) < 0) return;
    }
}
