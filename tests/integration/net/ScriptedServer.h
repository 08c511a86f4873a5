#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
};

// A small HTTP/1.1 server on 127.0.0.1 that answers every request with the scripted status and body,
// records what it got, and can be told to accept and never answer. Runs on its own threads.
class ScriptedServer {
public:
    ScriptedServer();
    ~ScriptedServer();

    void reply(int status, std::string body, std::string extraHeaders = {});
    void hang();

    QString url(const QString& path = {}) const;
    std::vector<RecordedRequest> requests() const;
    int connectionCount() const { return _connections; }

    // A port on which nothing listens.
    static int closedPort();

private:
    void _acceptLoop();
    void _serve(int fd);
    std::string _response() const;

    int _listenFd = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _connections{0};
    std::thread _acceptThread;

    mutable std::mutex _mutex;
    std::condition_variable _stopped;
    std::vector<std::thread> _connectionThreads;
    std::vector<int> _connectionFds;
    std::vector<RecordedRequest> _requests;
    int _status = 200;
    std::string _body = R"({"code":0,"msg":"","data":null})";
    std::string _extraHeaders;
    bool _hang = false;
};
