#include "RateLimiter.h"

#include "TimeUtil.h"

namespace {
// Bounds the memory of the table itself; windows that have run out are dropped when it grows past this.
constexpr size_t sweepAbove = 10000;
}  // namespace

bool RateLimiter::allow(const std::string& key, int limit, int64_t windowMs) {
    const int64_t now = TimeUtil::nowMs();
    std::lock_guard lock(mutex_);
    if (windows_.size() > sweepAbove) {
        for (auto it = windows_.begin(); it != windows_.end();) {
            it = now - it->second.start >= windowMs ? windows_.erase(it) : std::next(it);
        }
    }
    Window& window = windows_[key];
    if (now - window.start >= windowMs) window = Window{now, 0};
    if (window.count >= limit) return false;
    ++window.count;
    return true;
}
