#pragma once

#include <QString>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "LoopbackServer.h"

// One request as it arrived on the wire: header order and body bytes kept.
struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // First header of that name (any case), "" when missing.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    // Position of the header in the request, -1 when missing.
    int headerIndex(const std::string& name) const;
    std::string path() const { return target.substr(0, target.find('?')); }
    std::string query() const;
    // The decoded value of one query item, "" when missing.
    QString queryValue(const QString& name) const;
};

// What the server sends back for one request.
struct ScriptedReply {
    ScriptedReply(std::string body = {}, int status = 200) : status(status), body(std::move(body)) {}

    int status;
    std::string body;
    std::string extraHeaders;  // whole lines, each ending in "\r\n"
    std::string contentType = "application/json";
};

// A small HTTP/1.1 server on 127.0.0.1 for tests. Each path answers from its script (a fixed body or a
// function of the request), files from a folder answer with byte ranges, every other request gets the
// default answer; it can also be told to accept and never answer. Records every request. Runs on its own
// threads, one per connection: scripts run there, not on the test's thread.
class ScriptedServer {
public:
    using Script = std::function<ScriptedReply(const RecordedRequest&)>;

    // The default answer.
    void reply(int status, std::string body, std::string extraHeaders = {});
    void hang();
    // The answer of one path: a JSON body with status 200, a whole reply, or one made from the request.
    void answer(const std::string& path, std::string body);
    void answer(const std::string& path, ScriptedReply reply);
    void answer(const std::string& path, Script script);
    // GET of a path without a script reads the file of that name in `folder` (Range requests honoured).
    void serveFiles(const QString& folder);

    QString url(const QString& path = {}) const;
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requests(const std::string& path) const;
    int count(const std::string& path) const;
    // The requests of a path whose replies have been written out, in that order: a test that proves a late
    // answer changes nothing waits for it here, then for the client to have handled it (networkIdle()).
    std::vector<RecordedRequest> answered(const std::string& path) const;
    int connectionCount() const { return _server.connectionCount(); }

    // A port on which nothing listens.
    static int closedPort() { return LoopbackServer::closedPort(); }

private:
    void _serve(int fd);
    ScriptedReply _answerTo(const RecordedRequest& request) const;
    ScriptedReply _file(const RecordedRequest& request) const;

    mutable std::mutex _mutex;
    std::vector<RecordedRequest> _requests;
    std::vector<RecordedRequest> _answered;
    std::map<std::string, Script> _scripts;
    QString _folder;
    ScriptedReply _default{R"({"code":0,"msg":"","data":null})"};
    bool _hang = false;
    LoopbackServer _server{[this](int fd) { _serve(fd); }};
};
