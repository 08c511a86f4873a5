#pragma once

#include "RateLimiter.h"
#include "Reply.h"

class AuthService;
class Database;
class Router;

// Favourites, reports, viewing records and history, and the tracking endpoint.
class ActionApi {
public:
    // Tracking is open to anyone: one report is small, one address sends a person's share of them, and the
    // table keeps the latest reports only.
    static constexpr size_t maxTrackingBytes = 8 * 1024;
    static constexpr int maxTrackingPerMinute = 120;
    static constexpr int64_t maxTrackingRows = 20000;

    ActionApi(Database& database, AuthService& auth, std::string baseUrl);

    void addRoutes(Router& router);

private:
    Response collect(int64_t userId, const Request& request);
    Response tipoff(int64_t userId, const Request& request);
    Response view(int64_t userId, const Request& request);
    Response history(int64_t userId, const Request& request);
    Response collections(int64_t userId, const Request& request);
    Response clearHistory(int64_t userId);
    Response clearCollections(int64_t userId);
    Response tracking(const Request& request);

    Database& database_;
    AuthService& auth_;
    std::string baseUrl_;
    RateLimiter limiter_;
};
