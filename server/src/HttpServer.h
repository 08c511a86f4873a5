#pragma once

#include <memory>
#include <string>

class Router;

namespace httplib {
class Server;
}

// cpp-httplib behind the server's own Request and Response: routes, JSON errors for unrouted and failed
// requests, files sent with range support.
class HttpServer {
public:
    HttpServer();
    ~HttpServer();

    // The bound port (the chosen one when port is 0), or -1 when the address cannot be bound. Requests from
    // then on pass the RequestGate for that host and the public one (the name clients reach it by).
    int bind(const std::string& host, int port, const std::string& publicHost = {});
    void setRoutes(const Router& router);
    // Serves until stop(); false when serving failed.
    bool listen();
    void stop();
    bool isRunning() const;

private:
    std::unique_ptr<httplib::Server> server_;
};
