#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackServer.h"

// A loopback HTTP server that misbehaves on purpose, one way per mode, for the fault cases. Runs on threads
// of its own so that a stalled answer never blocks the caller's event loop.
class MisbehavingServer {
public:
    enum class Mode {
        Answer,    // the scripted status and body
        Hang,      // accepts, reads the request, never answers
        Trickle,   // a success status, then one byte of body per second, for ever
        HugeBody,  // a success status and, unannounced, a body of `hugeBytes` as fast as the client takes it
        AnnounceHuge,  // a Content-Length of `hugeBytes`, then a few bytes and silence
        CloseMidBody,  // half of the scripted body, then the connection closes
    };

    // The mode and answer for every path without a route of its own.
    void behave(Mode mode, int status = 200, std::string body = {});
    // One path answered differently: after `delayMs`, with `status` and `body`.
    void route(const std::string& path, int status, std::string body, int delayMs = 0);

    int port() const { return _server.port(); }
    std::string url(const std::string& path = {}) const;
    // Requests whose head arrived, in all or for one path.
    int requestCount() const;
    int requestCount(const std::string& path) const;
    // Body bytes written in all.
    long long bytesSent() const { return _bytesSent; }

    long long hugeBytes = 300LL * 1024 * 1024;

private:
    struct Route {
        int status = 200;
        std::string body;
        int delayMs = 0;
    };

    void _serve(int fd);
    bool _send(int fd, const std::string& bytes);

    std::atomic<long long> _bytesSent{0};
    mutable std::mutex _mutex;
    std::vector<std::string> _paths;
    std::map<std::string, Route> _routes;
    Mode _mode = Mode::Answer;
    Route _default{200, R"({"code":0,"msg":"","data":null})", 0};
    LoopbackServer _server{[this](int fd) { _serve(fd); }};
};
