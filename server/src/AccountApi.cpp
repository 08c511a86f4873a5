/*
 * Serves the member endpoints: sign-in calls pass straight to the auth service, while the profile
 * and upload handlers work on the users and files tables and on pictures under the data directory.
 * Handlers that act for a user get the id from authentication in addRoutes, not from the request
 * body. Upload stores a picture and returns its URL but leaves the profile alone; the client makes
 * it the avatar by sending that URL through the update. Files on disk are removed only after the
 * transaction that drops their rows has committed.
 */
#include "AccountApi.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "AuthService.h"
#include "Crypto.h"
#include "Database.h"
#include "ErrorCodes.h"
#include "Router.h"
#include "Transaction.h"
#include "UploadedPicture.h"

namespace {

// A profile field of the update: absent and null clear it; any other type than the expected one is refused.
template <typename T>
bool readField(const Json& body, const char* key, std::optional<T>& value) {
    auto found = body.find(key);
    if (found == body.end() || found->is_null()) return true;
    // Decided at compile time: the string fields take this branch and the int64_t ones the other,
    // where 1 passes but 1.0 and "1" are refused.
    if constexpr (std::is_same_v<T, std::string>) {
        if (!found->is_string()) return false;
    } else {
        if (!found->is_number_integer()) return false;
    }
    value = found->get<T>();
    return true;
}

}  // namespace

// The database and auth service are held by reference, so both must outlive this object.
AccountApi::AccountApi(Database& database, AuthService& auth, std::string dataDir, std::string baseUrl)
    : database_(database), auth_(auth), dataDir_(std::move(dataDir)), baseUrl_(std::move(baseUrl)) {}

// The handlers capture this, so the object has to stay alive and in place for as long as the
// router can call them.
void AccountApi::addRoutes(Router& router) {
    router.post("/app-api/user/member/auth/send-sms-code",
                [this](const Request& request) { return auth_.sendSmsCode(request); });
    router.post("/app-api/user/member/auth/sms-login",
                [this](const Request& request) { return auth_.loginSms(request); });
    router.post("/app-api/user/member/auth/refresh-token",
                [this](const Request& request) { return auth_.refreshToken(request); });
    router.get("/app-api/user/member/get", [this](const Request& request) {
        const auto userId = auth_.authenticate(request);
        return userId ? userInfo(*userId) : Reply::unauthorized();
    });
    router.put("/app-api/user/member/update", [this](const Request& request) {
        const auto userId = auth_.authenticate(request);
        return userId ? updateUser(*userId, request) : Reply::unauthorized();
    });
    router.del("/app-api/user/member/", [this](const Request& request) {
        const auto userId = auth_.authenticate(request);
        return userId ? deleteUser(*userId) : Reply::unauthorized();
    });
    // Needs no sign-in, since the answer is the same for everybody.
    router.get("/app-api/business/setting/wx", [this](const Request&) {
        // The customer-service contact; its picture is the seeded QR card.
        Json data;
        data["wxCode"] = "tangliguo_kefu";
        data["wxCodeUrl"] = baseUrl_ + "/static/qebkh.jpg";
        return Reply::ok(data);
    });
    router.post("/app-api/system/file/upload", [this](const Request& request) {
        const auto userId = auth_.authenticate(request);
        return userId ? upload(*userId, request) : Reply::unauthorized();
    });
}

Response AccountApi::userInfo(int64_t userId) {
    auto user = database_.prepare(
        "SELECT id, nickname, avatar, mobile, sex, area_id, birthday, detail_address, vip_expire, coin_qty, "
        "free_coin_qty FROM users WHERE id = ?");
    user.bind(userId);
    // Authentication passed but the user row is gone: the client gets the same answer as without a
    // valid token.
    if (!user.step()) return Reply::unauthorized();
    // Reads from whichever row the statement stands on, and turns SQL NULL into JSON null rather
    // than 0.
    const auto nullableInteger = [&user](int column) {
        return user.isNull(column) ? Json() : Json(user.integer(column));
    };
    Json data;
    // The column numbers follow the SELECT list above, from 0 for id to 10 for free_coin_qty; a
    // column added in the middle shifts all those after it.
    data["accountId"] = user.integer(0);
    data["nickname"] = user.isNull(1) ? Json() : Json(user.text(1));
    // Without an own picture the user gets the default avatar.
    data["avatar"] = user.isNull(2) ? baseUrl_ + "/avatar.webp" : user.text(2);
    data["mobile"] = user.text(3);
    data["sex"] = nullableInteger(4);
    data["areaId"] = nullableInteger(5);
    data["birthday"] = nullableInteger(6);
    data["detailAddress"] = user.isNull(7) ? Json() : Json(user.text(7));
    data["vipExpireDate"] = nullableInteger(8);
    data["coinQty"] = user.integer(9);
    data["freeCoinQty"] = user.integer(10);
    return Reply::ok(data);
}

// Replaces the whole profile rather than patching it: a body of just {"nickname": "A"} leaves the
// other five values empty, and they are written too. Checks come before the single UPDATE, so a
// refused request changes nothing.
Response AccountApi::updateUser(int64_t userId, const Request& request) {
    const auto body = Reply::jsonObject(request.body);
    if (!body) return Reply::badRequest();
    std::optional<std::string> nickname, avatar, detailAddress;
    std::optional<int64_t> sex, birthday, areaId;
    if (!readField(*body, "nickname", nickname) || !readField(*body, "avatar", avatar) ||
        !readField(*body, "sex", sex) || !readField(*body, "birthday", birthday) ||
        !readField(*body, "areaId", areaId) || !readField(*body, "detailAddress", detailAddress)) {
        return Reply::badRequest();
    }
    // A missing sex passes, because the optional is tested first; 0 or 3 is refused.
    if (sex && *sex != 1 && *sex != 2) return Reply::error(ErrorCode::badRequest, "性别参数不正确");
    // The limit counts bytes, not characters: 333 Chinese characters of three UTF-8 bytes each
    // make 999 and pass, 334 make 1002 and do not.
    for (const auto* text : {&nickname, &avatar, &detailAddress}) {
        if (*text && (*text)->size() > 1000) return Reply::error(ErrorCode::badRequest, "资料内容过长");
    }
    database_
        .prepare(
            "UPDATE users SET nickname = ?, avatar = ?, sex = ?, birthday = ?, area_id = ?, detail_address = "
            "? "
            "WHERE id = ?")
        .bind(nickname)
        .bind(avatar)
        .bind(sex)
        .bind(birthday)
        .bind(areaId)
        .bind(detailAddress)
        .bind(userId)
        .run();
    return Reply::ok(true);
}

Response AccountApi::deleteUser(int64_t userId) {
    // The paths are collected before the rows that hold them are deleted, and used once the commit
    // is through.
    std::vector<std::string> files;
    {
        Transaction transaction(database_);
        {
            // The inner scope ends this SELECT before the deletes start.
            auto uploads = database_.prepare("SELECT file_path FROM files WHERE user_id = ?");
            uploads.bind(userId);
            while (uploads.step()) files.push_back(uploads.text(0));
        }
        database_.prepare("DELETE FROM files WHERE user_id = ?").bind(userId).run();
        // Here the user id is text, as ActionApi::tracking stores it, hence the conversion.
        // Reports stored without a user stay.
        database_.prepare("DELETE FROM tracking WHERE user_id = ?").bind(std::to_string(userId)).run();
        // Sessions, records, orders, favourites and history go with the user (ON DELETE CASCADE).
        database_.prepare("DELETE FROM users WHERE id = ?").bind(userId).run();
        transaction.commit();
    }
    // With the error_code overload a file that is already missing or cannot be removed raises no
    // exception, so the account deletion still reports success.
    for (const auto& file : files) {
        std::error_code ignored;
        std::filesystem::remove(dataDir_ + "/" + file, ignored);
    }
    return Reply::ok(true);
}

Response AccountApi::upload(int64_t userId, const Request& request) {
    auto found = request.files.find("file");
    if (found == request.files.end()) return Reply::error(ErrorCode::uploadInvalid, "请选择要上传的图片");
    const std::string& content = found->second.content;
    // Checked before the limiter, so an oversized picture does not touch the allowance; exactly
    // 5,242,880 bytes still pass.
    if (content.size() > maxUploadBytes) return Reply::error(ErrorCode::uploadInvalid, "图片不能超过5MB");
    // The two key prefixes keep user and address counts apart in the one limiter. The address is
    // asked only when the user's own limit allows the upload. Both come before the costly
    // decoding.
    if (!limiter_.allow("upload " + std::to_string(userId), maxUploadsPerHour, 3600 * 1000) ||
        !limiter_.allow("upload from " + request.remoteAddress, maxUploadsPerAddressPerHour, 3600 * 1000)) {
        return Reply::error(ErrorCode::tooManyRequests, "上传过于频繁，请稍后再试");
    }
    std::string problem;
    const auto picture = UploadedPicture::decode(content, problem);
    if (!picture) return Reply::error(ErrorCode::uploadInvalid, problem);

    // Random name plus the extension of the decoded picture: nothing of the client's file name
    // reaches the path.
    const std::string name = Crypto::randomHex(16) + "." + picture->extension;
    const std::string relativePath = "uploads/" + name;
    {
        // The file is written before its row exists, so a failed open or write returns without a
        // row that points to nothing. The bytes written are those of the decoded result, not the
        // ones received.
        std::ofstream file(dataDir_ + "/" + relativePath, std::ios::binary | std::ios::trunc);
        file.write(picture->content.data(), static_cast<std::streamsize>(picture->content.size()));
        if (!file) return Reply::error(ErrorCode::internal, "图片保存失败，请稍后再试");
    }
    // A user keeps two uploads at most: the avatar in use and this one, which the profile may take next.
    std::vector<std::string> replaced;
    {
        Transaction transaction(database_);
        // The avatar holds a full URL and url_path only the part after the base URL, so the base
        // is put in front to compare. IS NOT also works for a NULL avatar: all older uploads then
        // match, whereas <> would yield NULL and match none. With uploads a and b and a as the
        // avatar, b goes and a stays.
        auto older = database_.prepare(
            "SELECT file_path FROM files WHERE user_id = ? AND ? || url_path IS NOT "
            "(SELECT avatar FROM users WHERE id = ?)");
        older.bind(userId).bind(baseUrl_).bind(userId);
        while (older.step()) replaced.push_back(older.text(0));
        // Must keep the same condition as the SELECT above, or the files removed from disk would
        // not be those whose rows went.
        database_
            .prepare(
                "DELETE FROM files WHERE user_id = ? AND ? || url_path IS NOT (SELECT avatar FROM users "
                "WHERE id = ?)")
            .bind(userId)
            .bind(baseUrl_)
            .bind(userId)
            .run();
        // Inserted after the delete, because the new picture is not the avatar yet and would match
        // its condition.
        database_.prepare("INSERT INTO files(url_path, file_path, content_type, user_id) VALUES(?, ?, ?, ?)")
            .bind("/uploads/" + name)
            .bind(relativePath)
            .bind(picture->contentType)
            .bind(userId)
            .run();
        transaction.commit();
    }
    for (const auto& file : replaced) {
        std::error_code ignored;
        std::filesystem::remove(dataDir_ + "/" + file, ignored);
    }
    return Reply::ok(baseUrl_ + "/uploads/" + name);
}
