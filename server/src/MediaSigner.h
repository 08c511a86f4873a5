#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// Media addresses that work for a while only, as content-delivery networks hand them out: the query carries
// the user the address was issued to, its expiry and an HMAC of both with the path, under a secret of this
// server. Nobody can make one for another file, user or time, and a copied one stops working.
class MediaSigner {
public:
    // The secret lives in `secretFile`, made on first start for this user alone.
    MediaSigner(const std::string& secretFile, int ttlSeconds);

    // "uid=…&exp=…&sig=…" for a path, valid for the lifetime from now.
    std::string query(const std::string& path, int64_t userId) const;
    // The same user and expiry for another path (the parts of a stream its playlist names).
    std::string query(const std::string& path, int64_t userId, int64_t expires) const;

    struct Grant {
        int64_t userId = 0;
        int64_t expires = 0;
    };
    // The grant of a request's path and query; nothing when the signature is wrong or has expired.
    std::optional<Grant> check(const std::string& path,
                               const std::map<std::string, std::string>& query) const;

private:
    std::string signature(const std::string& path, int64_t userId, int64_t expires) const;

    std::string secret_;
    int ttlSeconds_;
};
