/*
 * Declares request handlers that act on one user's data; apart from tracking, each takes the
 * user's id as an argument, so that user has to be identified before the call.
 */
#pragma once

#include "Reply.h"

class AuthService;
class Database;
class Router;

// Favourites, reports, viewing records and history, and the tracking endpoint.
class ActionApi {
public:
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

    // Held by reference: both services must outlive this object.
    Database& database_;
    AuthService& auth_;
    std::string baseUrl_;
};
