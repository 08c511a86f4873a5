/*
 * Turns the bytes of a loopback connection into recorded requests and sends back the replies a
 * test has set up. _serve runs on the connection's thread: it cuts one request out of the stream,
 * records it, picks the answer (hang first, then the path's script, then a file, then the
 * default), sends it in the form wire() gives it and notes it as answered. The test's thread may
 * change answers and read records meanwhile, so _mutex guards both; it is released while a script
 * runs or a reply is sent.
 */
#include "ScriptedServer.h"

#include <strings.h>
#include <sys/socket.h>

#include <QFile>
#include <QUrlQuery>
#include <algorithm>

namespace {

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 302:
            return "Found";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 416:
            return "Range Not Satisfiable";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        default:
            return "Status";
    }
}

// extraHeaders brings its own line ends, so the last "\r\n" before the body is the blank line that
// closes the head. A 204 carries no body, so its content type, length and body are left out.
std::string wire(const ScriptedReply& reply) {
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    if (reply.status == 204) return head + reply.extraHeaders + "\r\n";
    return head + "Content-Type: " + reply.contentType +
           "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n" + reply.extraHeaders + "\r\n" +
           reply.body;
}

}  // namespace

std::string RecordedRequest::header(const std::string& name) const {
    const int index = headerIndex(name);
    return index < 0 ? std::string() : headers[index].second;
}

bool RecordedRequest::hasHeader(const std::string& name) const {
    return headerIndex(name) >= 0;
}

// Names compare without regard to case and the first match wins; header() and hasHeader() both
// rest on this.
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

QString RecordedRequest::queryValue(const QString& name) const {
    return QUrlQuery(QString::fromStdString(query())).queryItemValue(name, QUrl::FullyDecoded);
}

// Also ends hang() for later requests; one that is already held stays held until the server stops.
void ScriptedServer::reply(int status, std::string body, std::string extraHeaders) {
    std::lock_guard lock(_mutex);
    _default = ScriptedReply(std::move(body), status);
    _default.extraHeaders = std::move(extraHeaders);
    _hang = false;
}

void ScriptedServer::hang() {
    std::lock_guard lock(_mutex);
    _hang = true;
}

QString ScriptedServer::url(const QString& path) const {
    // The path is filled in last, so a "%20" or "%1" inside it is not taken for a place marker.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(_server.port()).arg(path);
}

void ScriptedServer::answer(const std::string& path, std::string body) {
    answer(path, ScriptedReply(std::move(body)));
}

void ScriptedServer::answer(const std::string& path, ScriptedReply reply) {
    // The reply is captured by value, so the script gives the same one each time it runs. The
    // overloads all end in the one taking a Script, which replaces what the path had before.
    answer(path, [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void ScriptedServer::answer(const std::string& path, Script script) {
    std::lock_guard lock(_mutex);
    _scripts[path] = std::move(script);
}

void ScriptedServer::serveFiles(const QString& folder) {
    std::lock_guard lock(_mutex);
    _folder = folder;
}

std::vector<RecordedRequest> ScriptedServer::requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

// Takes no lock itself: requests() does, and one thread must not lock a std::mutex twice. Paths
// compare without their query, so "/a" also finds "/a?x=1".
std::vector<RecordedRequest> ScriptedServer::requests(const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& request : requests())
        if (request.path() == path) found.push_back(request);
    return found;
}

int ScriptedServer::count(const std::string& path) const {
    return static_cast<int>(requests(path).size());
}

std::vector<RecordedRequest> ScriptedServer::answered(const std::string& path) const {
    std::lock_guard lock(_mutex);
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& request : _answered)
        if (request.path() == path) found.push_back(request);
    return found;
}

// Called with the lock held; a script runs after it is released, so it may ask what was recorded.
ScriptedReply ScriptedServer::_answerTo(const RecordedRequest& request) const {
    // The folder serves GET only; another method on a path without a script still gets the default
    // answer.
    if (!_folder.isEmpty() && request.method == "GET") return _file(request);
    return _default;
}

ScriptedReply ScriptedServer::_file(const RecordedRequest& request) const {
    const std::string name = request.path();
    QFile file(_folder + QString::fromStdString(name));
    // The name is tested before the file is opened, so a path containing ".." ends as a 404 just
    // as a missing file does.
    if (name.find("..") != std::string::npos || !file.open(QIODevice::ReadOnly)) return {"", 404};
    const std::string bytes = file.readAll().toStdString();
    ScriptedReply reply(bytes);
    reply.contentType = "application/octet-stream";
    reply.extraHeaders = "Accept-Ranges: bytes\r\n";
    // "bytes=FIRST-" or "bytes=FIRST-LAST", the forms players send.
    const std::string range = request.header("Range");
    // True unless the value starts with "bytes="; a request without a Range header gives "" here
    // and gets the whole file with status 200.
    if (range.rfind("bytes=", 0) != 0) return reply;
    const size_t dash = range.find('-');
    // For "bytes=2-5" on a 10-byte file, dash is 7, first is 2 and last is 5: the body is the 4
    // bytes from offset 2, and the header says "bytes 2-5/10".
    const size_t first = std::stoul(range.substr(6, dash - 6));
    const std::string lastText = range.substr(dash + 1);
    size_t last = lastText.empty() ? bytes.size() - 1 : std::stoul(lastText);
    // A LAST past the end is cut to the final byte. For an empty file size() - 1 wraps to the
    // largest size_t, which is why bytes.empty() is tested before last is used.
    last = std::min(last, bytes.size() - 1);
    if (bytes.empty() || first > last) {
        reply = ScriptedReply("", 416);
        reply.extraHeaders = "Content-Range: bytes */" + std::to_string(bytes.size()) + "\r\n";
        return reply;
    }
    reply.status = 206;
    reply.body = bytes.substr(first, last - first + 1);
    reply.extraHeaders += "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                          std::to_string(bytes.size()) + "\r\n";
    return reply;
}

void ScriptedServer::_serve(int fd) {
    std::string buffer;
    char chunk[4096];
    auto receive = [&] {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
        return true;
    };
    // Keep-alive: one request after the other on the same connection.
    while (!_server.stopping()) {
        size_t headEnd;
        // One recv may bring part of a head or more than one request, so buffer lives outside the
        // outer loop and keeps whatever follows the current request.
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!receive()) return;
        }
        RecordedRequest request;
        const std::string head = buffer.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t space = requestLine.find(' ');
        request.method = requestLine.substr(0, space);
        // The target lies between the first and the last space: in "GET /a?x=1 HTTP/1.1" these are
        // at 3 and 10, which leaves the 6 characters "/a?x=1".
        request.target = requestLine.substr(space + 1, requestLine.rfind(' ') - space - 1);
        size_t contentLength = 0;
        // head stops before the blank line, so its last line has no "\r\n" after it: lineEnd
        // becomes npos there and ends the loop, as it does at once for a request without headers.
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
        // Recorded before the hang test, so a test can see that a request arrived even though it
        // gets no answer.
        _requests.push_back(request);
        if (_hang) {
            lock.unlock();
            _server.sleepUntilStopped();
            return;
        }
        const auto script = _scripts.find(request.path());
        const bool scripted = script != _scripts.end();
        // Copied under the lock, because the test may replace the path's script while this one
        // runs.
        const Script run = scripted ? script->second : Script();
        ScriptedReply reply = scripted ? ScriptedReply() : _answerTo(request);
        lock.unlock();
        if (scripted) reply = run(request);
        const std::string response = wire(reply);
        if (::send(fd, response.data(), response.size(), MSG_NOSIGNAL) < 0) return;
        lock.lock();
        // Added only once send() has succeeded, so answered() does not list a request whose reply
        // is still being made. The request is moved last, as the script needed it before.
        _answered.push_back(std::move(request));
        lock.unlock();
    }
}
