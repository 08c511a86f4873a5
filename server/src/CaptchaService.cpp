/*
 * Runs a picture puzzle in three steps under one mutex: get creates a puzzle and stores its answer
 * by token, check removes it and turns a close enough position into a verification text, and a
 * login claims and then consumes that text. Entries live only in memory, and expired ones are
 * swept when a new puzzle is requested.
 */
#include "CaptchaService.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Crypto.h"
#include "PictureMaker.h"
#include "Reply.h"
#include "TimeUtil.h"

namespace {

constexpr int64_t puzzleLifetimeMs = 2 * 60 * 1000;
constexpr int64_t verificationLifetimeMs = 10 * 60 * 1000;
// Bounds the memory anyone can make the server hold by asking for puzzles.
constexpr size_t maxPuzzles = 20000;

}  // namespace

Response CaptchaService::get(const Request& request) {
    const auto body = Reply::jsonObject(request.body);
    if (!body || body->value("captchaType", "") != "blockPuzzle") {
        return Reply::captcha("6201", "不支持的验证码类型", nullptr);
    }
    if (!limiter_.allow(request.remoteAddress, maxPuzzlesPerMinute, 60 * 1000)) {
        return Reply::captcha("6202", "请求过于频繁，请稍后再试", nullptr);
    }
    // Drawn before the mutex is taken, so picture work does not hold up other calls.
    const PictureMaker::Puzzle puzzle = PictureMaker::puzzle();
    const std::string token = Crypto::randomHex(16);
    const std::string secretKey = Crypto::randomAlnum(16);
    {
        const int64_t now = TimeUtil::nowMs();
        std::lock_guard lock(mutex_);
        // Expired puzzles go first so that they do not count. Keeping 19 of the address's puzzles
        // leaves room for the new one, 20 in all; the overall limit is tested after both
        // clean-ups.
        dropExpired(now);
        dropOldestOver(request.remoteAddress, maxOpenPuzzlesPerAddress - 1);
        if (puzzles_.size() >= maxPuzzles) return Reply::captcha("6202", "请求过于频繁，请稍后再试", nullptr);
        puzzles_[token] = Puzzle{puzzle.x, secretKey, now + puzzleLifetimeMs, request.remoteAddress, now};
    }
    Json data;
    data["originalImageBase64"] = Crypto::base64Encode(puzzle.backgroundPng);
    data["jigsawImageBase64"] = Crypto::base64Encode(puzzle.piecePng);
    data["secretKey"] = secretKey;
    data["token"] = token;
    data["result"] = false;
    return Reply::captcha("0000", "", data);
}

Response CaptchaService::check(const Request& request) {
    const auto body = Reply::jsonObject(request.body);
    if (!body || !(*body)["token"].is_string() || !(*body)["pointJson"].is_string()) {
        return Reply::captcha("6110", "验证码已失效，请重新获取", nullptr);
    }
    const std::string token = (*body)["token"];
    Puzzle puzzle;
    {
        std::lock_guard lock(mutex_);
        auto found = puzzles_.find(token);
        if (found == puzzles_.end() || found->second.expireAt < TimeUtil::nowMs()) {
            return Reply::captcha("6110", "验证码已失效，请重新获取", nullptr);
        }
        // A puzzle is checked once, right or wrong.
        puzzle = found->second;
        puzzles_.erase(found);
    }
    // The client encrypts its answer with the key that get handed out; text that does not decrypt
    // or is not a JSON object fails like a wrong position.
    const auto plain = Crypto::aesDecode((*body)["pointJson"].get<std::string>(), puzzle.secretKey);
    const auto point = plain ? Reply::jsonObject(*plain) : std::nullopt;
    if (!point || !(*point)["x"].is_number())
        return Reply::captcha("6111", "验证失败", Json{{"result", false}});
    const double x = (*point)["x"];
    // The limit is inclusive: with the gap at 120, an x from 115 to 125 passes.
    if (std::fabs(x - puzzle.x) > tolerance)
        return Reply::captcha("6111", "验证失败", Json{{"result", false}});

    // The client sends Base64(AES(token---pointJson)) with the login; the same text is expected here.
    const std::string verification = Crypto::aesEncode(token + "---" + *plain, puzzle.secretKey);
    {
        std::lock_guard lock(mutex_);
        verifications_[verification] = Verification{TimeUtil::nowMs() + verificationLifetimeMs, {}};
    }
    Json data;
    data["result"] = true;
    data["token"] = token;
    return Reply::captcha("0000", "", data);
}

// Lookup and removal share one lock, so of two logins at the same moment with the same text just
// one gets true. An expired text is removed too.
bool CaptchaService::consumeVerification(const std::string& verification) {
    std::lock_guard lock(mutex_);
    auto found = verifications_.find(verification);
    if (found == verifications_.end()) return false;
    const bool valid = found->second.expireAt >= TimeUtil::nowMs();
    verifications_.erase(found);
    return valid;
}

bool CaptchaService::claimVerification(const std::string& verification, const std::string& mobile) {
    std::lock_guard lock(mutex_);
    auto found = verifications_.find(verification);
    if (found == verifications_.end() || found->second.expireAt < TimeUtil::nowMs()) return false;
    // A solved puzzle vouches for one number only: it cannot be spent on guessing codes of others.
    if (found->second.mobile.empty()) found->second.mobile = mobile;
    return found->second.mobile == mobile;
}

std::optional<int> CaptchaService::answer(const std::string& token) {
    std::lock_guard lock(mutex_);
    auto found = puzzles_.find(token);
    if (found == puzzles_.end()) return std::nullopt;
    return found->second.x;
}

// Does not lock: the caller must already hold mutex_, which one thread cannot lock twice.
void CaptchaService::dropExpired(int64_t now) {
    std::erase_if(puzzles_, [now](const auto& entry) { return entry.second.expireAt < now; });
    std::erase_if(verifications_, [now](const auto& entry) { return entry.second.expireAt < now; });
}

// Also runs under the caller's lock. Sorting pairs of creation time and token puts the oldest
// first; with 20 own puzzles and keep at 19, the loop erases index 0 only. Tokens are copied out
// because erasing an entry while the range loop stands on it would break the walk.
void CaptchaService::dropOldestOver(const std::string& address, size_t keep) {
    std::vector<std::pair<int64_t, std::string>> own;
    for (const auto& [token, puzzle] : puzzles_) {
        if (puzzle.address == address) own.emplace_back(puzzle.createdAt, token);
    }
    if (own.size() <= keep) return;
    std::sort(own.begin(), own.end());
    for (size_t i = 0; i + keep < own.size(); ++i) puzzles_.erase(own[i].second);
}
