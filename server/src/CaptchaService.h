#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "HttpTypes.h"
#include "RateLimiter.h"

// Block-puzzle captcha: hands out puzzles, checks the encrypted position once per puzzle, and remembers the
// verification text of a passed puzzle until a login uses it.
class CaptchaService {
public:
    static constexpr int tolerance = 5;  // pixels between the gap and the reported x
    // Per remote address: new puzzles a minute, and puzzles waiting for their check at once. One address
    // flooding the service replaces its own oldest puzzles and leaves everyone else's alone.
    static constexpr int maxPuzzlesPerMinute = 60;
    static constexpr size_t maxOpenPuzzlesPerAddress = 20;

    Response get(const Request& request);
    Response check(const Request& request);

    // True once for a verification text of a passed, unexpired puzzle; the text is then used up.
    bool consumeVerification(const std::string& verification);
    // True for a verification text of a passed, unexpired puzzle that is not bound to another number; the
    // first number it is used with binds it.
    bool claimVerification(const std::string& verification, const std::string& mobile);
    // The gap's x of a puzzle not yet checked (dev endpoint).
    std::optional<int> answer(const std::string& token);

private:
    struct Puzzle {
        int x;
        std::string secretKey;
        int64_t expireAt;
        std::string address;
        int64_t createdAt;
    };
    struct Verification {
        int64_t expireAt;
        std::string mobile;  // "" until a login binds it
    };

    void dropExpired(int64_t now);
    // Keeps at most `keep` of the address's open puzzles, the newest.
    void dropOldestOver(const std::string& address, size_t keep);

    std::mutex mutex_;
    std::unordered_map<std::string, Puzzle> puzzles_;
    std::unordered_map<std::string, Verification> verifications_;  // by text
    RateLimiter limiter_;
};
