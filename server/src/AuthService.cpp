/*
 * Signs users in by SMS code and keeps them signed in with pairs of access and refresh tokens. A
 * code is stored by sendSmsCode, checked together with a captcha by loginSms, and exchanged for a
 * token pair by issueTokens; refreshToken later swaps that pair for a new one in the same chain,
 * and authenticate maps an access token back to a user id. State lives in database tables, apart
 * from the rate limiter and the dev-mode code map. Helpers that write, such as countToday and
 * issueTokens, open no transaction of their own and rely on the caller's.
 */
#include "AuthService.h"

#include <iostream>
#include <regex>

#include "CaptchaService.h"
#include "Crypto.h"
#include "Database.h"
#include "ErrorCodes.h"
#include "Reply.h"
#include "TimeUtil.h"
#include "Transaction.h"

namespace {

// regex_match must cover the whole string, so exactly eleven digits starting with 1 pass; a prefix
// such as +86 or a space fails. findOrCreateUser relies on this length when it cuts out the last
// four digits.
bool validMobile(const std::string& mobile) {
    static const std::regex pattern("1[0-9]{10}");
    return std::regex_match(mobile, pattern);
}

// A missing key and a value of another type both give nullopt, so a mobile sent as a JSON number
// is refused just like an absent one. An empty string still counts as present.
std::optional<std::string> textField(const Json& body, const char* key) {
    auto found = body.find(key);
    if (found == body.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// Used both when a code is stored and when it is checked. Changing the order of salt and code
// would make every code already stored fail its comparison.
std::string codeHash(const std::string& salt, const std::string& code) {
    return Crypto::sha256Hex(salt + code);
}

}  // namespace

// The seconds are widened before the multiplication: 30 days is 2,592,000 s, and 2,592,000,000 ms
// no longer fits a 32-bit int.
AuthService::AuthService(Database& database, CaptchaService& captcha, int tokenTtlSeconds, bool dev)
    : database_(database), captcha_(captcha), tokenTtlMs_(int64_t{tokenTtlSeconds} * 1000), dev_(dev) {}

// The cheap checks come first, so a malformed number never reaches the limiter or the database.
// After them come three limits: per address and minute, per number since its last code, and per
// number and day.
Response AuthService::sendSmsCode(const Request& request) {
    const auto body = Reply::jsonObject(request.body);
    const auto mobile = body ? textField(*body, "mobile") : std::nullopt;
    if (!mobile) return Reply::badRequest();
    if (!validMobile(*mobile)) return Reply::error(ErrorCode::mobileInvalid, "手机号格式不正确");
    // The "sms " prefix keeps this budget apart from the "login " one, as both share one limiter
    // keyed by text.
    if (!limiter_.allow("sms " + request.remoteAddress, maxSendsPerMinute, 60 * 1000)) {
        return Reply::error(ErrorCode::smsTooOften, "验证码发送过于频繁，请稍后再试");
    }

    const int64_t now = TimeUtil::nowMs();
    const std::string code = Crypto::randomDigits(6);
    const std::string salt = Crypto::randomHex(16);
    {
        // The resend check, the daily count and the new code belong to one transaction; both
        // refusals below return before commit().
        Transaction transaction(database_);
        auto previous = database_.prepare("SELECT sent_at FROM sms_codes WHERE mobile = ?");
        previous.bind(*mobile);
        // A number without a row has no earlier code and skips the wait. Otherwise 59,999 ms after
        // the last send is still refused and 60,000 ms is accepted.
        if (previous.step() && now - previous.integer(0) < resendIntervalMs) {
            return Reply::error(ErrorCode::smsTooOften, "验证码发送过于频繁，请稍后再试");
        }
        // countToday returns the count before this send: the tenth of a day sees 9 and passes, the
        // eleventh sees 10 and is refused.
        if (countToday(*mobile, "sends", now) >= maxDailySends) {
            return Reply::error(ErrorCode::smsTooOften, "今日验证码发送次数已达上限，请明天再试");
        }
        // Replacing the row makes the previous code useless and gives the new one fresh tries. The
        // daily failure count is kept in sms_daily, so a resend doesn't reset it.
        database_
            .prepare(
                "INSERT OR REPLACE INTO sms_codes(mobile, salt, code_hash, sent_at, expire_at, wrong_tries, "
                "used) "
                "VALUES(?, ?, ?, ?, ?, 0, 0)")
            .bind(*mobile)
            .bind(salt)
            .bind(codeHash(salt, code))
            .bind(now)
            .bind(now + codeLifetimeMs)
            .run();
        transaction.commit();
    }
    // Runs after the commit, so the code shown here is one that was really stored.
    if (dev_) {
        std::lock_guard lock(devMutex_);
        devCodes_[*mobile] = code;
        std::cout << "[dev] SMS code for " << *mobile << ": " << code << std::endl;
    }
    return Reply::ok(true);
}

// A wrong code and a successful login are the two paths that commit. The captcha is first claimed
// for this number, which leaves it usable for another try, and is consumed only once the code has
// matched.
Response AuthService::loginSms(const Request& request) {
    const auto body = Reply::jsonObject(request.body);
    if (!body) return Reply::badRequest();
    const auto mobile = textField(*body, "mobile");
    const auto code = textField(*body, "code");
    const auto verification = textField(*body, "captchaVerification");
    if (!mobile || !code) return Reply::badRequest();
    if (!validMobile(*mobile)) return Reply::error(ErrorCode::mobileInvalid, "手机号格式不正确");
    if (!limiter_.allow("login " + request.remoteAddress, maxLoginsPerMinute, 60 * 1000)) {
        return Reply::error(ErrorCode::smsTooOften, "登录尝试过于频繁，请稍后再试");
    }
    if (!verification || !captcha_.claimVerification(*verification, *mobile)) {
        return Reply::error(ErrorCode::captchaRequired, "请先完成安全验证");
    }

    const int64_t now = TimeUtil::nowMs();
    Transaction transaction(database_);
    {
        // Wrong codes count per number and day, whatever code was sent last: resending buys no more guesses.
        auto failures = database_.prepare("SELECT failures FROM sms_daily WHERE mobile = ? AND day = ?");
        // The day comes from the same dateText(now) that countToday uses to write the row, so the
        // check and the count agree on when a day ends.
        failures.bind(*mobile).bind(TimeUtil::dateText(now));
        if (failures.step() && failures.integer(0) >= maxDailyFailures) {
            return Reply::error(ErrorCode::smsCodeLocked, "验证码错误次数过多，请明天再试");
        }
    }
    auto row = database_.prepare(
        "SELECT salt, code_hash, expire_at, wrong_tries, used FROM sms_codes WHERE mobile = ?");
    row.bind(*mobile);
    // A number that was never sent a code and a code already used get the same answer as a wrong
    // code.
    if (!row.step() || row.integer(4) != 0) return Reply::error(ErrorCode::smsCodeWrong, "验证码不正确");
    // Tested before the code itself: after five wrong tries even the right code is refused until a
    // new one is sent.
    if (row.integer(3) >= maxWrongTries) {
        return Reply::error(ErrorCode::smsCodeLocked, "验证码错误次数过多，请重新获取");
    }
    if (row.integer(2) < now) return Reply::error(ErrorCode::smsCodeExpired, "验证码已过期，请重新获取");
    if (!Crypto::equalConstantTime(row.text(1), codeHash(row.text(0), *code))) {
        // Both counters must be committed although the login fails; without that commit, wrong
        // guesses would not add up towards either lock.
        database_.prepare("UPDATE sms_codes SET wrong_tries = wrong_tries + 1 WHERE mobile = ?")
            .bind(*mobile)
            .run();
        countToday(*mobile, "failures", now);
        transaction.commit();
        return Reply::error(ErrorCode::smsCodeWrong, "验证码不正确");
    }
    // Marks the code as used in the same transaction that creates the session, so one code yields
    // one login.
    database_.prepare("UPDATE sms_codes SET used = 1 WHERE mobile = ?").bind(*mobile).run();
    // The captcha is used up only by a login that succeeds, so a mistyped code can be corrected.
    if (!captcha_.consumeVerification(*verification)) {
        return Reply::error(ErrorCode::captchaRequired, "请先完成安全验证");
    }
    const int64_t userId = findOrCreateUser(*mobile, now);
    // A fresh chain id for each sign-in keeps devices apart: ending one chain leaves the user's
    // other sign-ins alone.
    Response response = issueTokens(userId, now, Crypto::randomHex(16));
    transaction.commit();
    return response;
}

// Each refresh token works once. The token is looked up by digest in refresh_chains, to see
// whether it was spent, and then in sessions, to find the live pair it belongs to.
Response AuthService::refreshToken(const Request& request) {
    const auto body = Reply::jsonObject(request.body);
    const auto token = body ? textField(*body, "refreshToken") : std::nullopt;
    if (!token) return Reply::badRequest();
    const int64_t now = TimeUtil::nowMs();
    const std::string hash = Crypto::sha256Hex(*token);
    Transaction transaction(database_);
    // Clearing expired rows first bounds the table, and means that a spent token past its lifetime
    // is merely unknown and no longer ends its chain.
    database_.prepare("DELETE FROM refresh_chains WHERE refresh_expire <= ?").bind(now).run();
    std::string chain;
    {
        auto known = database_.prepare("SELECT chain, spent FROM refresh_chains WHERE refresh_hash = ?");
        known.bind(hash);
        if (known.step()) {
            chain = known.text(0);
            if (known.integer(1) != 0) {
                // A spent token used again: it was copied, so whoever holds the chain's live pair may not be
                // its owner. The whole chain ends; the owner signs in again.
                database_
                    .prepare(
                        "DELETE FROM sessions WHERE refresh_hash IN (SELECT refresh_hash FROM refresh_chains "
                        "WHERE chain = ?)")
                    .bind(chain)
                    .run();
                // Must follow the delete above, whose subquery finds the sessions through these
                // very rows.
                database_.prepare("DELETE FROM refresh_chains WHERE chain = ?").bind(chain).run();
                transaction.commit();
                std::cerr << "a spent refresh token came back: its sessions are ended" << std::endl;
                return Reply::error(ErrorCode::refreshTokenInvalid, "登录已失效，请重新登录");
            }
        }
    }
    auto session = database_.prepare(
        "SELECT id, user_id, refresh_expire FROM sessions WHERE refresh_hash = ? AND refresh_expire > ?");
    session.bind(hash).bind(now);
    if (!session.step()) return Reply::error(ErrorCode::refreshTokenInvalid, "登录已失效，请重新登录");
    const int64_t sessionId = session.integer(0);
    const int64_t userId = session.integer(1);
    const int64_t refreshExpire = session.integer(2);
    // Sessions from before chains were kept start a chain of their own.
    if (chain.empty()) chain = Crypto::randomHex(16);
    // Rotation: the old pair stops working the moment the new one is handed out; its refresh token is
    // remembered as spent until it would have expired.
    database_.prepare("DELETE FROM sessions WHERE id = ?").bind(sessionId).run();
    // issueTokens normally stored this hash with spent = 0, so the conflict branch flips it to 1.
    // The plain insert serves sessions that had no chain row yet.
    database_
        .prepare(
            "INSERT INTO refresh_chains(refresh_hash, chain, user_id, spent, refresh_expire) VALUES(?, ?, ?, "
            "1, ?) "
            "ON CONFLICT(refresh_hash) DO UPDATE SET spent = 1")
        .bind(hash)
        .bind(chain)
        .bind(userId)
        .bind(refreshExpire)
        .run();
    Response response = issueTokens(userId, now, chain);
    transaction.commit();
    return response;
}

// The header must match as a whole: "Bearer", one space and 64 lower-case hex digits. Anything
// else is treated as not signed in without touching the database, and so is a token at the very
// millisecond it expires.
std::optional<int64_t> AuthService::authenticate(const Request& request) {
    static const std::regex bearer("Bearer ([0-9a-f]{64})");
    std::smatch match;
    if (!std::regex_match(request.authorization, match, bearer)) return std::nullopt;
    auto session =
        database_.prepare("SELECT user_id FROM sessions WHERE access_hash = ? AND access_expire > ?");
    session.bind(Crypto::sha256Hex(match[1])).bind(TimeUtil::nowMs());
    if (!session.step()) return std::nullopt;
    return session.integer(0);
}

// The map is filled in dev mode only, so otherwise this finds nothing.
std::optional<std::string> AuthService::lastCode(const std::string& mobile) {
    std::lock_guard lock(devMutex_);
    auto found = devCodes_.find(mobile);
    if (found == devCodes_.end()) return std::nullopt;
    return found->second;
}

// Setting expire_at just below the present makes loginSms report expiry, and sent_at = 0 lifts the
// resend wait. Returns false when the number has no code row.
bool AuthService::expireCode(const std::string& mobile) {
    database_.prepare("UPDATE sms_codes SET expire_at = ?, sent_at = 0 WHERE mobile = ?")
        .bind(TimeUtil::nowMs() - 1)
        .bind(mobile)
        .run();
    return database_.changes() == 1;
}

// A column name can't be bound as a parameter, so it is spliced into the SQL; callers must pass
// fixed literals, never request data. The read and the upsert are separate statements, which is
// why they should run inside the caller's transaction.
int64_t AuthService::countToday(const std::string& mobile, const char* column, int64_t now) {
    const std::string day = TimeUtil::dateText(now);
    const std::string name = column;
    auto current = database_.prepare("SELECT " + name + " FROM sms_daily WHERE mobile = ? AND day = ?");
    current.bind(mobile).bind(day);
    const int64_t before = current.step() ? current.integer(0) : 0;
    database_
        .prepare("INSERT INTO sms_daily(mobile, day, " + name +
                 ") VALUES(?, ?, 1) ON CONFLICT(mobile, day) DO UPDATE SET " + name + " = " + name + " + 1")
        .bind(mobile)
        .bind(day)
        .run();
    return before;
}

int64_t AuthService::findOrCreateUser(const std::string& mobile, int64_t now) {
    {
        auto existing = database_.prepare("SELECT id FROM users WHERE mobile = ?");
        existing.bind(mobile);
        if (existing.step()) return existing.integer(0);
    }
    database_
        .prepare(
            "INSERT INTO users(mobile, openid, nickname, coin_qty, free_coin_qty, create_time) "
            "VALUES(?, ?, ?, ?, ?, ?)")
        .bind(mobile)
        .bind(Crypto::randomHex(12))
        .bind("糖友" + mobile.substr(mobile.size() - 4))
        .bind(int64_t{signUpGift})
        .bind(int64_t{signUpGift})
        .bind(now)
        .run();
    // Has to be read before the coin_trades insert, which would change the last inserted id.
    const int64_t userId = database_.lastInsertId();
    // Records the sign-up gift in the trade list, so that the opening balance of 100 free coins
    // has a matching entry.
    database_
        .prepare(
            "INSERT INTO coin_trades(trade_no, user_id, direction, type, coin_qty, free_coin_qty, "
            "create_time) "
            "VALUES(?, ?, 1, 3, 0, ?, ?)")
        .bind("T" + Crypto::randomHex(10))
        .bind(userId)
        .bind(int64_t{signUpGift})
        .bind(now)
        .run();
    return userId;
}

// The plain tokens exist only in this response, as the tables receive their digests. The refresh
// digest goes into both sessions and refresh_chains with the same expiry; refreshToken needs the
// two to match.
Response AuthService::issueTokens(int64_t userId, int64_t now, const std::string& chain) {
    const std::string accessToken = Crypto::randomHex(32);
    const std::string refreshToken = Crypto::randomHex(32);
    const int64_t expireTime = now + tokenTtlMs_;
    database_
        .prepare(
            "INSERT INTO sessions(user_id, access_hash, access_expire, refresh_hash, refresh_expire) "
            "VALUES(?, ?, ?, ?, ?)")
        .bind(userId)
        .bind(Crypto::sha256Hex(accessToken))
        .bind(expireTime)
        .bind(Crypto::sha256Hex(refreshToken))
        .bind(now + refreshLifetimeMs)
        .run();
    database_
        .prepare(
            "INSERT INTO refresh_chains(refresh_hash, chain, user_id, spent, refresh_expire) VALUES(?, ?, ?, "
            "0, ?)")
        .bind(Crypto::sha256Hex(refreshToken))
        .bind(chain)
        .bind(userId)
        .bind(now + refreshLifetimeMs)
        .run();
    auto openid = database_.prepare("SELECT openid FROM users WHERE id = ?");
    openid.bind(userId);
    openid.step();
    Json data;
    data["userId"] = userId;
    data["accessToken"] = accessToken;
    data["refreshToken"] = refreshToken;
    data["expireTime"] = expireTime;
    data["openid"] = openid.text(0);
    return Reply::ok(data);
}
