/*
 * Checks over HTTP which requests the server refuses: foreign Host names and body types, expired
 * pay links, reused captcha verifications, too many wrong codes, and floods from one address.
 * HardeningContract shares one server, so its login and payment tests take new mobile numbers to
 * keep clear of each other's counters. The last two tests start servers of their own, because they
 * need an unused request allowance or particular arguments. postFrom supplies what ApiClient does
 * not offer, a chosen source address.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "ApiClient.h"
#include "ServerProcess.h"

namespace {

// One POST sent from a chosen loopback address (127.0.0.2 is another "machine" to the server); the answer's
// JSON body, null when none came.
Json postFrom(const std::string& source, int port, const std::string& path, const std::string& body) {
    // A plain socket is used because the source address has to be bound before connecting.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    std::string answer;
    // The local port stays 0, so the system picks a free one. If bind or connect fails, answer
    // stays empty and the result is null.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0) {
        // "Connection: close" makes the server end the connection after its answer, which is what
        // ends the recv loop.
        const std::string request =
            "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json" +
            "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char chunk[4096];
        ssize_t n;
        while ((n = ::recv(fd, chunk, sizeof chunk, 0)) > 0) answer.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    const size_t start = answer.find("\r\n\r\n");
    if (start == std::string::npos) return nullptr;
    // Skips the four bytes of the blank line after the headers. With exceptions switched off, a
    // body that is not JSON gives a discarded value instead of a throw.
    return Json::parse(answer.substr(start + 4), nullptr, false);
}

// One server for the suite: codes, orders and counters left by one test are still there for the
// next.
class HardeningContract : public testing::Test {
protected:
    static void SetUpTestSuite() { server = new ServerProcess(); }
    static void TearDownTestSuite() { delete server; }

    static ServerProcess* server;
    ApiClient api{*server};
};
ServerProcess* HardeningContract::server = nullptr;

TEST_F(HardeningContract, ABrowserPageCannotDriveTheApi) {
    httplib::Client client("127.0.0.1", server->port());
    const std::string body = R"({"mobile":"13911112222","scene":1})";
    const std::string path = "/app-api/user/member/auth/send-sms-code";
    // A form or text post needs no permission from this server; JSON does.
    EXPECT_EQ(client.Post(path, body, "text/plain")->status, 415);
    EXPECT_EQ(client.Post(path, body, "application/x-www-form-urlencoded")->status, 415);
    EXPECT_EQ(client.Post(path, body, "multipart/form-data; boundary=x")->status, 415);
    // A page whose own name was pointed at this machine sends that name.
    EXPECT_EQ(client.Post(path, {{"Host", "attacker.example:8080"}}, body, "application/json")->status, 421);
    // The port in the header does not matter: 1, none and 8080 all pass as long as the name is a
    // loopback one.
    for (const char* host : {"localhost:1", "127.0.0.1", "[::1]:8080"}) {
        EXPECT_EQ(client.Post(path, {{"Host", host}}, body, "application/json")->status, 200) << host;
    }
    // Pages, files and the dev answers are read the same way.
    for (const char* path : {"/static/user_terms.html", "/avatar.webp", "/dev/sms-code?mobile=13911112222"}) {
        EXPECT_EQ(client.Get(path, {{"Host", "attacker.example"}})->status, 421) << path;
        EXPECT_EQ(client.Get(path, {{"Host", "localhost"}})->status, 200) << path;
    }
}

TEST_F(HardeningContract, APayLinkUsedAfterTheOrdersLifetimeCreditsNothing) {
    const std::string token = api.login(ApiClient::newMobile())["accessToken"];
    const Json package = api.get("/app-api/business/store/coin/list-all").body["data"][0];
    // Read before the order exists, so the comparison at the end shows that the balance never
    // moved.
    const int before = api.get("/app-api/user/member/get", {}, token).body["data"]["coinQty"];
    std::string merchantOrderId;
    const std::string payPage = api.payPageFor("coin", package["id"], token, &merchantOrderId);
    // Ages the order at once instead of waiting; the pay page address was obtained while the order
    // was still valid.
    ASSERT_EQ(api.post("/dev/expire-order?merchantOrderId=" + merchantOrderId, Json::object()).body["code"],
              0);

    EXPECT_EQ(api.bare("POST", payPage + "/confirm").status, 410);
    EXPECT_EQ(api.get("/app-api/user/member/get", {}, token).body["data"]["coinQty"], before);
    EXPECT_EQ(
        api.get("/app-api/pay/order/get-by-merchant-order", {{"merchantOrderId", merchantOrderId}}, token)
            .body["data"]["status"],
        30);
}

TEST_F(HardeningContract, ASolvedPuzzleVouchesForOneNumberOnly) {
    const std::string first = ApiClient::newMobile();
    const std::string other = ApiClient::newMobile();
    // Both numbers hold a valid code before the captcha is solved, so a refusal below cannot be
    // due to a missing code.
    const std::string code = api.sendCode(first);
    const std::string otherCode = api.sendCode(other);
    const std::string verification = api.solveCaptcha();
    // The code is wrong on purpose, with a second choice in case the real one is "000000". Even
    // this failed login ties the verification to the first number.
    EXPECT_EQ(api.loginWith(first, code == "000000" ? "111111" : "000000", verification)["code"], 1003);
    // The code is right for this number, which leaves the verification as the reason for 1006. The
    // next line shows that it still works for the first number.
    EXPECT_EQ(api.loginWith(other, otherCode, verification)["code"], 1006) << "bound to the first number";
    EXPECT_EQ(api.loginWith(first, code, verification)["code"], 0);
}

TEST_F(HardeningContract, WrongCodesCountPerNumberAndDayAcrossResends) {
    const std::string mobile = ApiClient::newMobile();
    const std::string verification = api.solveCaptcha();
    std::string code;
    // Three codes, five wrong tries each: the day's allowance is spent.
    for (int round = 0; round < 3; ++round) {
        // In the first round there is no code to expire yet; the answer is not looked at.
        api.post("/dev/expire-sms-code?mobile=" + mobile, Json::object());
        code = api.sendCode(mobile);
        const std::string wrong = code == "123456" ? "654321" : "123456";
        // All 3 × 5 = 15 wrong tries get the plain "wrong code" answer, 1003. The sixteenth try is
        // refused with 1005 although its code is new and correct, so a resend does not reset the
        // count.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(api.loginWith(mobile, wrong, verification)["code"], 1003);
    }
    api.post("/dev/expire-sms-code?mobile=" + mobile, Json::object());
    code = api.sendCode(mobile);
    EXPECT_EQ(api.loginWith(mobile, code, verification)["code"], 1005)
        << "even the right code, until tomorrow";
}

TEST(HardeningServer, AFloodOfPuzzlesFromOneAddressLeavesOthersAlone) {
    ServerProcess server;
    const std::string get = "/admin-api/system/captcha/get";
    const std::string body = R"({"captchaType":"blockPuzzle"})";
    int refused = 0;
    for (int i = 0; i < 80; ++i) {
        // When no answer came, indexing the null result gives null, which differs from "0000" and
        // counts as refused. Of 80 requests 60 pass and 20 do not, provided the loop stays within
        // the minute.
        if (postFrom("127.0.0.2", server.port(), get, body)["repCode"] != "0000") ++refused;
    }
    EXPECT_EQ(refused, 20) << "sixty a minute";
    // A first request from another address passes while the flooding one has used up its share.
    EXPECT_EQ(postFrom("127.0.0.3", server.port(), get, body)["repCode"], "0000");
}

TEST(HardeningServer, DevModeOnlyOnLoopbackAndDataKeptPrivate) {
    // The constructor itself must throw, and with this type; another exception would fail the test
    // too.
    EXPECT_THROW(ServerProcess({"--dev", "--host", "0.0.0.0"}), std::runtime_error);
    ServerProcess server({"--dev"});
    // The word struct is needed because stat is also the name of the function called below.
    struct stat info {};
    ASSERT_EQ(::stat(server.dataDir().c_str(), &info), 0);
    // The mask drops the file type bits. 0700 leaves access to the owner and none to group or
    // others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
