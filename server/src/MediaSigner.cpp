/*
 * Issues and checks the query that makes a media path valid for one user until one moment. Both
 * directions build the HMAC through signature(), so a change to the signed text there invalidates
 * addresses already handed out. The secret is loaded once in the constructor and read back from
 * its file after a restart, which keeps earlier addresses working. Times are in whole seconds.
 */
#include "MediaSigner.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <stdexcept>

#include "Crypto.h"
#include "TimeUtil.h"

namespace {

constexpr int secretBytes = 32;

// Accepts only a complete, non-negative number: a missing or empty value, "12a", "-1" and an
// overflowing number all give nothing.
std::optional<int64_t> parseNumber(const std::map<std::string, std::string>& query, const char* key) {
    const auto found = query.find(key);
    if (found == query.end() || found->second.empty()) return std::nullopt;
    const std::string& text = found->second;
    int64_t value = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (code != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// The secret file's bytes, made first when it does not exist; O_EXCL so that two servers starting on one
// folder cannot each write their own.
std::string loadOrMakeSecret(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // A failed open is no error yet: the file usually exists already, and the read below settles
    // whether it can be used.
    if (fd >= 0) {
        const std::string secret = Crypto::randomBytes(secretBytes);
        const bool written = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
        ::close(fd);
        if (!written) throw std::runtime_error("cannot write " + path);
    }
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot read " + path);
    // One byte more than needed, so that a file that is too long shows up: it reads as 33 bytes
    // instead of 32 and is refused like a short one.
    std::string secret(secretBytes + 1, '\0');
    const ssize_t count = ::read(fd, secret.data(), secret.size());
    ::close(fd);
    if (count != secretBytes) throw std::runtime_error("media secret is damaged: " + path);
    secret.resize(secretBytes);
    return secret;
}

}  // namespace

MediaSigner::MediaSigner(const std::string& secretFile, int ttlSeconds)
    : secret_(loadOrMakeSecret(secretFile)), ttlSeconds_(ttlSeconds) {}

std::string MediaSigner::query(const std::string& path, int64_t userId) const {
    return query(path, userId, TimeUtil::nowMs() / 1000 + ttlSeconds_);
}

std::string MediaSigner::query(const std::string& path, int64_t userId, int64_t expires) const {
    return "uid=" + std::to_string(userId) + "&exp=" + std::to_string(expires) +
           "&sig=" + signature(path, userId, expires);
}

std::optional<MediaSigner::Grant> MediaSigner::check(const std::string& path,
                                                     const std::map<std::string, std::string>& query) const {
    const auto userId = parseNumber(query, "uid");
    const auto expires = parseNumber(query, "exp");
    const auto sig = query.find("sig");
    if (!userId || !expires || sig == query.end()) return std::nullopt;
    // The HMAC is rebuilt from the parsed numbers, so a changed uid or exp no longer matches sig.
    if (!Crypto::equalConstantTime(sig->second, signature(path, *userId, *expires))) return std::nullopt;
    // The expiry second itself no longer counts: with exp=1000 the last good second is 999.
    if (*expires <= TimeUtil::nowMs() / 1000) return std::nullopt;
    return Grant{*userId, *expires};
}

std::string MediaSigner::signature(const std::string& path, int64_t userId, int64_t expires) const {
    // The line breaks keep the numbers apart. Without them, user 1 with expiry 23 and user 12 with
    // expiry 3 would sign the same text.
    return Crypto::hmacSha256Hex(secret_,
                                 path + "\n" + std::to_string(userId) + "\n" + std::to_string(expires));
}
