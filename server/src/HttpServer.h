#pragma once

#include <memory>
#include <string>

#include "ConnectionFront.h"

class Router;
class RoutedServer;

// cpp-httplib behind the server's own Request and Response: routes, JSON errors for unrouted and failed
// requests, files sent with range support. Connections come from the ConnectionFront, which reads and bounds
// each request head before a worker runs the library on it.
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
    std::unique_ptr<RoutedServer> server_;
    ConnectionFront front_;
};
