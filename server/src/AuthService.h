#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "HttpTypes.h"
#include "RateLimiter.h"

class CaptchaService;
class Database;

// SMS codes, sign-in, tokens. Codes are kept only as salted hashes; tokens only as SHA-256 digests.
class AuthService {
public:
    static constexpr int64_t codeLifetimeMs = 5 * 60 * 1000;
    static constexpr int64_t resendIntervalMs = 60 * 1000;
    static constexpr int maxWrongTries = 5;
    static constexpr int64_t refreshLifetimeMs = 30LL * 24 * 3600 * 1000;
    static constexpr int signUpGift = 100;  // free coins for a new account
    // Per number and day, across resends: codes sent, and wrong codes before the number is locked.
    static constexpr int maxDailySends = 10;
    static constexpr int maxDailyFailures = 15;
    // Per remote address and minute: far above one person's use, far below a flood.
    static constexpr int maxSendsPerMinute = 30;
    static constexpr int maxLoginsPerMinute = 60;

    AuthService(Database& database, CaptchaService& captcha, int tokenTtlSeconds, bool dev);

    Response sendSmsCode(const Request& request);
    Response loginSms(const Request& request);
    Response refreshToken(const Request& request);

    // The signed-in user of a request carrying a valid "Authorization: Bearer" access token.
    std::optional<int64_t> authenticate(const Request& request);

    // Dev mode only: the last code sent to a number, and making a number's code expire now.
    std::optional<std::string> lastCode(const std::string& mobile);
    bool expireCode(const std::string& mobile);

private:
    int64_t findOrCreateUser(const std::string& mobile, int64_t now);
    // Adds one to today's count in `column` ("sends" or "failures") of the number; returns the count before.
    int64_t countToday(const std::string& mobile, const char* column, int64_t now);
    // A new pair in `chain`: every pair rotated from one sign-in shares its chain.
    Response issueTokens(int64_t userId, int64_t now, const std::string& chain);

    Database& database_;
    CaptchaService& captcha_;
    int64_t tokenTtlMs_;
    bool dev_;
    std::mutex devMutex_;
    std::map<std::string, std::string> devCodes_;
    RateLimiter limiter_;
};
