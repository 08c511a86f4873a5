#pragma once

#include <string>
#include <vector>

#include "HttpTypes.h"

// The table of routes that the API classes fill and HttpServer hands to cpp-httplib.
class Router {
public:
    struct Route {
        std::string method;
        std::string pattern;  // a regular expression over the whole path
        Handler handler;
    };

    void get(std::string pattern, Handler handler);
    void post(std::string pattern, Handler handler);
    void put(std::string pattern, Handler handler);
    void del(std::string pattern, Handler handler);

    const std::vector<Route>& routes() const { return routes_; }

private:
    std::vector<Route> routes_;
};
