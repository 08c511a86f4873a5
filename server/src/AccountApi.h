#pragma once

#include "RateLimiter.h"
#include "Reply.h"

class AuthService;
class Database;
class Router;

// Sign-in endpoints, the user record (read, update, delete) and picture upload.
class AccountApi {
public:
    static constexpr size_t maxUploadBytes = 5 * 1024 * 1024;
    // Far above choosing a picture or two; each upload is decoded and encoded again. Per address as well, so
    // that many fresh accounts from one place do not multiply the storage each one may hold.
    static constexpr int maxUploadsPerHour = 20;
    static constexpr int maxUploadsPerAddressPerHour = 60;

    AccountApi(Database& database, AuthService& auth, std::string dataDir, std::string baseUrl);

    void addRoutes(Router& router);

private:
    Response userInfo(int64_t userId);
    Response updateUser(int64_t userId, const Request& request);
    Response deleteUser(int64_t userId);
    Response upload(int64_t userId, const Request& request);

    Database& database_;
    AuthService& auth_;
    std::string dataDir_;
    std::string baseUrl_;
    RateLimiter limiter_;
};
