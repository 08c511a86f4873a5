#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <QImage>
#include <chrono>
#include <regex>
#include <thread>

#include "ApiClient.h"
#include "ServerProcess.h"

namespace {

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::string& png) {
    const auto read = [&png](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    return {read(16), read(20)};
}

std::string base64Decode(const std::string& text) {
    std::string bytes(text.size(), '\0');
    const int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    bytes.resize(static_cast<size_t>(length));
    return bytes;
}

class AccountContract : public testing::Test {
protected:
    static void SetUpTestSuite() { server = new ServerProcess(); }
    static void TearDownTestSuite() { delete server; }

    static ServerProcess* server;
    ApiClient api{*server};
};

ServerProcess* AccountContract::server = nullptr;

TEST_F(AccountContract, UserEndpointsRefuseMissingExpiredOrForeignTokens) {
    const std::vector<std::pair<std::string, std::string>> endpoints = {
        {"GET", "/app-api/user/member/get"},
        {"PUT", "/app-api/user/member/update"},
        {"DELETE", "/app-api/user/member/"},
        {"POST", "/app-api/business/action/collect/submit"},
        {"POST", "/app-api/business/action/tipoff/submit"},
        {"POST", "/app-api/business/action/view/submit"},
        {"GET", "/app-api/business/action/view/getPlayletList"},
        {"POST", "/app-api/business/action/view/delUserAll"},
        {"GET", "/app-api/business/action/collect/getPlayletList"},
        {"POST", "/app-api/business/action/collect/delUserAll"},
        {"POST", "/app-api/business/store/coin/purchase"},
        {"POST", "/app-api/business/store/vip/purchase"},
        {"POST", "/app-api/business/store/coin/order/purchase"},
        {"GET", "/app-api/pay/order/get-by-merchant-order"},
        {"POST", "/app-api/pay/order/submit"},
        {"GET", "/app-api/business/store/coin/page/user"},
        {"GET", "/app-api/business/store/vip/page/user-purchasing"},
        {"GET", "/app-api/business/store/coin/order/trade-page"},
        {"POST", "/app-api/system/file/upload"},
    };
    const std::string forged(64, 'a');
    for (const auto& token : {std::string(), forged, std::string("null"), std::string("' OR 1=1 --")}) {
        for (const auto& [method, path] : endpoints) {
            Answer answer;
            if (method == "GET") answer = api.get(path, {}, token);
            if (method == "POST") answer = api.post(path, Json::object(), token);
            if (method == "PUT") answer = api.put(path, Json::object(), token);
            if (method == "DELETE") answer = api.del(path, token);
            EXPECT_EQ(answer.status, 200) << method << " " << path;
            EXPECT_EQ(answer.body["code"], 401) << method << " " << path << " with '" << token << "'";
            EXPECT_FALSE(answer.body["msg"].get<std::string>().empty());
        }
    }
}

TEST_F(AccountContract, FirstLoginCreatesTheAccountWithRandomTokens) {
    const std::string mobile = ApiClient::newMobile();
    const Json login = api.login(mobile);
    const std::regex token("[0-9a-f]{64}");
    EXPECT_TRUE(std::regex_match(login["accessToken"].get<std::string>(), token));
    EXPECT_TRUE(std::regex_match(login["refreshToken"].get<std::string>(), token));
    EXPECT_NE(login["accessToken"], login["refreshToken"]);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    EXPECT_NEAR(login["expireTime"].get<double>(), now + 7200 * 1000.0, 60000.0);
    EXPECT_TRUE(login["userId"].is_number_integer());
    EXPECT_TRUE(login["openid"].is_string());

    const Json user = api.get("/app-api/user/member/get", {}, login["accessToken"]).body["data"];
    EXPECT_EQ(user["mobile"], mobile);
    EXPECT_EQ(user["accountId"], login["userId"]);
    EXPECT_EQ(user["coinQty"], 100) << "new accounts get a gift";
    EXPECT_EQ(user["freeCoinQty"], 100);
    EXPECT_EQ(user["avatar"], server->baseUrl() + "/avatar.webp");
    EXPECT_TRUE(user["vipExpireDate"].is_null());

    // The same number signs in to the same account again.
    api.post("/dev/expire-sms-code?mobile=" + mobile, Json::object());
    EXPECT_EQ(api.login(mobile)["userId"], login["userId"]);
}

TEST_F(AccountContract, CaptchaPuzzleIsRealAndCheckedOnce) {
    const Answer puzzle =
        api.bare("POST", "/admin-api/system/captcha/get", R"({"captchaType":"blockPuzzle"})");
    const Json& data = puzzle.body["repData"];
    EXPECT_EQ(puzzle.body["repCode"], "0000");
    EXPECT_EQ(pngSize(base64Decode(data["originalImageBase64"])), std::make_pair(310, 155));
    EXPECT_EQ(pngSize(base64Decode(data["jigsawImageBase64"])).second, 155);
    EXPECT_EQ(data["secretKey"].get<std::string>().size(), 16u);

    ApiClient::Puzzle wrong = api.newPuzzle();
    EXPECT_EQ(api.checkPuzzle(wrong, wrong.x + 25.0), "") << "far from the gap";
    EXPECT_EQ(api.checkPuzzle(wrong, wrong.x), "") << "a puzzle is checked once";

    ApiClient::Puzzle right = api.newPuzzle();
    EXPECT_NE(api.checkPuzzle(right, right.x - 3.5), "");
    EXPECT_EQ(api.checkPuzzle(right, right.x), "");

    const Json plain = {
        {"pointJson", "{\"x\":10.0,\"y\":5}"}, {"captchaType", "blockPuzzle"}, {"token", right.token}};
    EXPECT_NE(api.bare("POST", "/admin-api/system/captcha/check", plain.dump()).body["repCode"], "0000");
    EXPECT_NE(api.bare("POST", "/admin-api/system/captcha/get", "not json").body["repCode"], "0000");
}

TEST_F(AccountContract, LoginNeedsAFreshCaptchaVerification) {
    const std::string mobile = ApiClient::newMobile();
    const std::string code = api.sendCode(mobile);
    EXPECT_EQ(api.loginWith(mobile, code, "")["code"], 1006);
    EXPECT_EQ(api.loginWith(mobile, code, "made-up")["code"], 1006);

    const std::string verification = api.solveCaptcha();
    EXPECT_EQ(api.loginWith(mobile, "000000" == code ? "111111" : "000000", verification)["code"], 1003);
    EXPECT_EQ(api.loginWith(mobile, code, verification)["code"], 0)
        << "a wrong code does not use up the captcha";

    const std::string other = ApiClient::newMobile();
    EXPECT_EQ(api.loginWith(other, api.sendCode(other), verification)["code"], 1006)
        << "a verification is used once";
}

TEST_F(AccountContract, SmsCodesExpireAreSingleUseRateLimitedAndLockAfterFiveWrongTries) {
    const auto send = [this](const std::string& mobile) {
        return api.post("/app-api/user/member/auth/send-sms-code", {{"mobile", mobile}, {"scene", 1}}).body;
    };
    for (const std::string bad : {"12345", "1390000000a", "23900000000", "139000000001", "' OR 1=1 --"}) {
        EXPECT_EQ(send(bad)["code"], 1001) << bad;
    }

    const std::string mobile = ApiClient::newMobile();
    const std::string code = api.sendCode(mobile);
    EXPECT_EQ(code.size(), 6u);
    EXPECT_EQ(send(mobile)["code"], 1002) << "one code per number per minute";
    ASSERT_EQ(api.loginWith(mobile, code, api.solveCaptcha())["code"], 0);
    EXPECT_EQ(api.loginWith(mobile, code, api.solveCaptcha())["code"], 1003) << "a code is used once";

    const std::string expiring = ApiClient::newMobile();
    const std::string expiredCode = api.sendCode(expiring);
    api.post("/dev/expire-sms-code?mobile=" + expiring, Json::object());
    EXPECT_EQ(api.loginWith(expiring, expiredCode, api.solveCaptcha())["code"], 1004);

    const std::string guessed = ApiClient::newMobile();
    const std::string rightCode = api.sendCode(guessed);
    const std::string wrongCode = rightCode == "123456" ? "654321" : "123456";
    const std::string verification = api.solveCaptcha();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(api.loginWith(guessed, wrongCode, verification)["code"], 1003);
    EXPECT_EQ(api.loginWith(guessed, rightCode, verification)["code"], 1005)
        << "locked after five wrong tries";
}

TEST_F(AccountContract, RefreshRotatesBothTokensAndAReusedOneEndsItsWholeChain) {
    const std::string mobile = ApiClient::newMobile();
    const Json login = api.login(mobile);
    api.post("/dev/expire-sms-code?mobile=" + mobile, Json::object());
    const Json otherDevice = api.login(mobile);
    const Json refreshed =
        api.post("/app-api/user/member/auth/refresh-token", {{"refreshToken", login["refreshToken"]}}).body;
    ASSERT_EQ(refreshed["code"], 0);
    EXPECT_NE(refreshed["data"]["accessToken"], login["accessToken"]);
    EXPECT_NE(refreshed["data"]["refreshToken"], login["refreshToken"]);
    EXPECT_EQ(api.get("/app-api/user/member/get", {}, login["accessToken"]).body["code"], 401);
    EXPECT_EQ(api.get("/app-api/user/member/get", {}, refreshed["data"]["accessToken"]).body["code"], 0);
    EXPECT_EQ(api.post("/app-api/user/member/auth/refresh-token", {{"refreshToken", login["refreshToken"]}})
                  .body["code"],
              1007);
    // The spent token came back: someone copied it, so the pair issued for it ends as well.
    EXPECT_EQ(api.get("/app-api/user/member/get", {}, refreshed["data"]["accessToken"]).body["code"], 401);
    EXPECT_EQ(api.post("/app-api/user/member/auth/refresh-token",
                       {{"refreshToken", refreshed["data"]["refreshToken"]}})
                  .body["code"],
              1007);
    // Another sign-in is another chain.
    EXPECT_EQ(api.get("/app-api/user/member/get", {}, otherDevice["accessToken"]).body["code"], 0);
    EXPECT_EQ(
        api.post("/app-api/user/member/auth/refresh-token", {{"refreshToken", otherDevice["refreshToken"]}})
            .body["code"],
        0);
}

TEST_F(AccountContract, ProfileUpdateStoresTextVerbatim) {
    const std::string token = api.login(ApiClient::newMobile())["accessToken"];
    const Json profile = {{"nickname", "Bob'); DROP TABLE users;-- %_\\ \"小明\""},
                          {"avatar", "http://example.invalid/a.png"},
                          {"sex", 2},
                          {"birthday", 636739200000},
                          {"areaId", 110101},
                          {"detailAddress", "北京市-市辖区-东城区' --"}};
    ASSERT_EQ(api.put("/app-api/user/member/update", profile, token).body["data"], true);
    const Json user = api.get("/app-api/user/member/get", {}, token).body["data"];
    for (const auto& key : {"nickname", "avatar", "sex", "birthday", "areaId", "detailAddress"}) {
        EXPECT_EQ(user[key], profile[key]) << key;
    }
    EXPECT_EQ(api.put("/app-api/user/member/update", {{"sex", 3}}, token).body["code"], 400);
    EXPECT_EQ(api.put("/app-api/user/member/update", {{"nickname", 5}}, token).body["code"], 400);
    EXPECT_EQ(api.get("/app-api/user/member/get", {}, token).body["data"]["nickname"], profile["nickname"]);
}

TEST_F(AccountContract, UploadStoresOnlyWhatDecodesAsAPicture) {
    const std::string token = api.login(ApiClient::newMobile())["accessToken"];
    // A real picture with a script behind it: the picture is kept, the script is not.
    const std::string png = ApiClient::pictureBytes(8, 6, "PNG");
    const Answer stored = api.upload(png + "\n#!/bin/sh\necho planted\n", "avatar.txt", token);
    ASSERT_EQ(stored.body["code"], 0) << stored.text;
    const std::string url = stored.body["data"];
    EXPECT_TRUE(std::regex_match(url, std::regex(".*/uploads/[0-9a-f]{32}\\.png"))) << url;
    const Answer served = api.bare("GET", url);
    EXPECT_EQ(QImage::fromData(reinterpret_cast<const uchar*>(served.text.data()),
                               static_cast<int>(served.text.size()))
                  .size(),
              QSize(8, 6));
    EXPECT_EQ(served.text.find("planted"), std::string::npos);
    const Answer photo = api.upload(ApiClient::pictureBytes(8, 6, "JPEG"), "photo.png", token);
    EXPECT_TRUE(std::regex_match(photo.body["data"].get<std::string>(), std::regex(".*\\.jpg")))
        << photo.text;

    // A picture announcing more pixels than it may have: the header of a 8×6 PNG, patched.
    std::string announced = png;
    announced.replace(16, 8, std::string("\x00\x01\x00\x00\x00\x01\x00\x00", 8));
    const std::pair<const char*, std::string> refused[] = {
        {"a script", "#!/bin/sh\necho hi\n"},
        {"a signature and nothing else", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, 'p')},
        {"a two-byte signature", "BM" + std::string(100, 'x')},
        {"too large", std::string("\xff\xd8\xff", 3) + std::string(5 * 1024 * 1024, 'j')},
        {"65536 pixels a side", announced},
    };
    for (const auto& [what, content] : refused)
        EXPECT_EQ(api.upload(content, "p.png", token).body["code"], 4001) << what;
    EXPECT_EQ(api.upload(png, "../../escape.png", token).body["code"], 0) << "the name is never used";
}

TEST_F(AccountContract, AUserKeepsTheAvatarInUseAndTheLatestUploadOnly) {
    const std::string token = api.login(ApiClient::newMobile())["accessToken"];
    const std::string png = ApiClient::pictureBytes(4, 4, "PNG");
    const std::string inUse = api.upload(png, "a.png", token).body["data"];
    Json profile = api.get("/app-api/user/member/get", {}, token).body["data"];
    profile["avatar"] = inUse;
    ASSERT_EQ(api.put("/app-api/user/member/update", profile, token).body["code"], 0);
    const std::string tried = api.upload(png, "b.png", token).body["data"];
    const std::string latest = api.upload(png, "c.png", token).body["data"];
    EXPECT_EQ(api.bare("GET", inUse).status, 200);
    EXPECT_EQ(api.bare("GET", tried).status, 404) << "replaced by the later upload";
    EXPECT_EQ(api.bare("GET", latest).status, 200);
}

TEST_F(AccountContract, DeletingTheAccountRemovesItsData) {
    const std::string mobile = ApiClient::newMobile();
    const std::string token = api.login(mobile)["accessToken"];
    const std::string picture = api.upload(ApiClient::pictureBytes(4, 4, "PNG"), "a.png", token).body["data"];
    const int dramaId = api.get("/app-api/business/search/playlet/getHotList").body["data"][0]["id"];
    api.post("/app-api/business/action/collect/submit", {{"targetId", dramaId}, {"targetType", 1}}, token);

    EXPECT_EQ(api.del("/app-api/user/member/", token).body["data"], true);
    EXPECT_EQ(api.get("/app-api/user/member/get", {}, token).body["code"], 401);
    EXPECT_EQ(api.bare("GET", picture).status, 404);

    api.post("/dev/expire-sms-code?mobile=" + mobile, Json::object());
    const std::string again = api.login(mobile)["accessToken"];
    EXPECT_EQ(api.get("/app-api/user/member/get", {}, again).body["data"]["coinQty"], 100);
    EXPECT_TRUE(
        api.get("/app-api/business/action/collect/getPlayletList", {{"page", "1"}, {"size", "18"}}, again)
            .body["data"]
            .empty());
}

class TokenExpiryContract : public testing::Test {};

TEST_F(TokenExpiryContract, AccessTokenStopsAtItsLifetimeAndRefreshRenewsIt) {
    ServerProcess server({"--dev", "--token-ttl", "1"});
    ApiClient api(server);
    const Json login = api.login(ApiClient::newMobile());
    EXPECT_EQ(api.get("/app-api/user/member/get", {}, login["accessToken"]).body["code"], 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(api.get("/app-api/user/member/get", {}, login["accessToken"]).body["code"], 401);
    const Json refreshed =
        api.post("/app-api/user/member/auth/refresh-token", {{"refreshToken", login["refreshToken"]}}).body;
    EXPECT_EQ(api.get("/app-api/user/member/get", {}, refreshed["data"]["accessToken"]).body["code"], 0);
}

}  // namespace
