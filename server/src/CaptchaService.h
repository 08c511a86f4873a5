#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "HttpTypes.h"

// Block-puzzle captcha: hands out puzzles, checks the encrypted position once per puzzle, and remembers the
// verification text of a passed puzzle until a login uses it.
class CaptchaService {
public:
    static constexpr int tolerance = 5;  // pixels between the gap and the reported x

    Response get(const Request& request);
    Response check(const Request& request);

    // True once for a verification text of a passed, unexpired puzzle; the text is then used up.
    bool consumeVerification(const std::string& verification);
    bool hasVerification(const std::string& verification);
    // The gap's x of a puzzle not yet checked (dev endpoint).
    std::optional<int> answer(const std::string& token);

private:
    struct Puzzle {
        int x;
        std::string secretKey;
        int64_t expireAt;
    };

    void dropExpired(int64_t now);

    std::mutex mutex_;
    std::unordered_map<std::string, Puzzle> puzzles_;
    std::unordered_map<std::string, int64_t> verifications_;  // text -> expiry
};
