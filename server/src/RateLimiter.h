#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// Counts actions per key (a remote address and what it asks for) in fixed windows, so one address flooding an
// endpoint is slowed down without touching anyone else. Thread-safe.
class RateLimiter {
public:
    // True when the action is allowed: fewer than `limit` of them under `key` in the current window.
    bool allow(const std::string& key, int limit, int64_t windowMs);

private:
    struct Window {
        int64_t start = 0;
        int count = 0;
    };

    std::mutex mutex_;
    std::map<std::string, Window> windows_;
};
