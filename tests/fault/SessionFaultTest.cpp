/*
 * Checks how the session holds up when token refreshes, sign-outs and logins overlap. The fixture
 * points the process-wide settings, stores and controller at a local server and temporary files,
 * and undoes its hooks afterwards. The overlap tests delay an answer on one route, wait until the
 * server has the request, act in between, and then check that the late answer changed nothing it
 * should not. Where saving matters, a second Session reads the preferences back.
 */
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "ApiBase.h"
#include "AppControl.h"
#include "CommonEntity.h"
#include "Config.h"
#include "ControllerRegistry.h"
#include "EventManager.h"
#include "Figures.h"
#include "LocalInfoUtils.h"
#include "MisbehavingServer.h"
#include "NetworkIdle.h"
#include "SealKeyStore.h"
#include "TokenInvalidEvent.h"

namespace {

const std::string refreshPath = "/app-api/user/member/auth/refresh-token";
const std::string userPath = "/app-api/user/member/get";
const std::string loginPath = "/app-api/user/member/auth/sms-login";

// `data` is pasted in as raw JSON, so a string needs its own quotes: ok("true") gives
// {"code":0,"msg":"","data":true}.
std::string ok(const std::string& data) {
    return R"({"code":0,"msg":"","data":)" + data + "}";
}

// The global controller against a misbehaving server, with its own preference and key files, and the root
// view's reaction to a refused token.
class SessionFaultTest : public ::testing::Test {
protected:
    // File paths and host are set before the controller is made, so that nothing it does from its
    // creation on can touch the user's own preferences or a real server.
    void SetUp() override {
        LocalInfoUtils::storePath = dir.filePath("prefs.ini");
        SealKeyStore::instance().forget();
        SealKeyStore::instance().useKeychain = false;
        SealKeyStore::instance().keyFilePath = dir.filePath("keys/seal.key");
        Config::instance().host = QString::fromStdString(server.url());
        ControllerRegistry::instance().clear();
        app = ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
        Config::instance().tokenSource = [this] { return app->session()->localInfo.token; };
        EventManager::instance().listen<TokenInvalidEvent>(&listener, [this](const TokenInvalidEvent& event) {
            app->session()->onTokenInvalid(event.token);
        });
        // No route in these tests hands out these two tokens, so the value found at the end tells
        // which answer was applied.
        app->session()->localInfo =
            LocalInfoEntity{QStringLiteral("old-token"), 1000, QStringLiteral("old-refresh")};
        // A route wins over the server's general behaviour, so the user record still loads in a
        // test that refuses everything else.
        server.route(userPath, 200, ok(R"({"accountId":1,"coinQty":10})"));
    }
    void TearDown() override {
        ControllerRegistry::instance().clear();
        // Config outlives the fixture, and this callback captures it.
        Config::instance().tokenSource = nullptr;
        LocalInfoUtils::storePath.clear();
        SealKeyStore::instance().forget();
        SealKeyStore::instance().keyFilePath.clear();
    }

    // What was saved, not what the controller holds in memory. Saves must have ended, so callers
    // run settle() first.
    LocalInfoEntity stored() {
        Session reread;
        QCoro::waitFor(reread.initLocalInfo());
        return reread.localInfo;
    }

    // Every late answer has arrived and been handled, and what it started (saves, reloads) has ended.
    static void settle() { ASSERT_TRUE(networkIdle()); }
    // The server holds the request on `path`: it is under way.
    void reached(const std::string& path) {
        // The wait runs the event loop, which lets the client send. It asks for exactly one
        // request, so it fits only the first on a path. A failed assertion leaves this helper, not
        // the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount(path) == 1; }));
    }

    QTemporaryDir dir;
    MisbehavingServer server;
    AppControl* app = nullptr;
    QObject listener;
};

// All 20 calls are started before the first is awaited, and the refresh answer is held for 300 ms,
// so refusals arrive while a refresh is under way. They must share it instead of each starting
// another.
TEST_F(SessionFaultTest, TwentyRefusedCallsAtOnceRenewTheSessionWithOneRefresh) {
    server.behave(MisbehavingServer::Mode::Answer, 401, R"({"code":401,"msg":"expired"})");
    server.route(refreshPath, 200,
                 ok(R"({"accessToken":"new-token","expireTime":9000,"refreshToken":"new-refresh"})"), 300);
    const Figures figures;
    std::vector<QCoro::Task<ExtResult<CommonBoolEntity>>> calls;
    for (int i = 0; i < 20; ++i) {
        calls.push_back(ApiBase<CommonBoolEntity>().get(QString::fromStdString(server.url("/app-api/x"))));
    }
    // A refused call is not repeated with the new token: each one still ends with its 401,
    // although the refresh succeeds.
    for (auto& call : calls) EXPECT_EQ(QCoro::waitFor(std::move(call)).error().code, 401);
    // Delivers whatever is still queued, so that a refresh started by a queued refusal is under
    // way before it is waited for.
    QCoreApplication::sendPostedEvents();
    QCoro::waitFor(app->session()->refreshFinished());
    settle();
    figures.print("20 calls refused at once",
                  QStringLiteral("%1 refresh request(s)").arg(server.requestCount(refreshPath)));
    EXPECT_EQ(server.requestCount(refreshPath), 1);
    EXPECT_EQ(app->session()->localInfo.token, "new-token");
    EXPECT_EQ(stored().refreshToken, "new-refresh");
}

// The sign-out falls within the 500 ms for which the refresh answer is held. The "revived" token
// then arrives for a session that has ended, and must reach neither memory nor the preferences.
TEST_F(SessionFaultTest, ASignOutDuringARefreshStaysSignedOut) {
    server.route(refreshPath, 200, ok(R"({"accessToken":"revived","expireTime":9000,"refreshToken":"r"})"),
                 500);
    app->session()->refreshToken();
    reached(refreshPath);
    app->session()->logout();
    QCoro::waitFor(app->session()->refreshFinished());
    settle();
    EXPECT_EQ(server.requestCount(refreshPath), 1);
    EXPECT_FALSE(app->isLogin());
    EXPECT_FALSE(app->session()->localInfo.refreshToken.has_value());
    EXPECT_FALSE(app->session()->userInfo().accountId.has_value())
        << "no user record of the old session comes back";
    EXPECT_FALSE(stored().token.has_value());
}

// Three steps overlap: the old user's refresh is held for 800 ms, a second user logs in meanwhile,
// and then that user's token is refused too. "old-renewed" must not replace the second user's
// tokens, whenever it arrives.
TEST_F(SessionFaultTest, ALoginAsAnotherUserDuringARefreshKeepsTheNewUser) {
    server.route(refreshPath, 200,
                 ok(R"({"accessToken":"old-renewed","expireTime":9000,"refreshToken":"r"})"), 800);
    server.route(loginPath, 200,
                 ok(R"({"accessToken":"second-user","expireTime":9000,"refreshToken":"second-r"})"));
    app->session()->refreshToken();
    reached(refreshPath);
    QCoro::waitFor(app->loginForm()->loginSms(QStringLiteral("1234"), QStringLiteral("13800000000")));
    EXPECT_EQ(app->session()->localInfo.token, "second-user");

    // The new user's token refused while the old refresh is still under way: that session renews itself.
    server.route(refreshPath, 200,
                 ok(R"({"accessToken":"second-renewed","expireTime":9000,"refreshToken":"second-r2"})"));
    app->session()->onTokenInvalid(QStringLiteral("second-user"));
    settle();
    // One request for each user. A count of 1 would mean that the second user's refusal was taken
    // as covered by the old user's refresh.
    EXPECT_EQ(server.requestCount(refreshPath), 2);
    EXPECT_EQ(app->session()->localInfo.token, "second-renewed");
    EXPECT_EQ(app->session()->localInfo.refreshToken, "second-r2");
    EXPECT_EQ(stored().token, "second-renewed");
}

// The same race for the user record: account 7 is answered 400 ms after the request, when the
// session that asked for it has signed out.
TEST_F(SessionFaultTest, AUserRecordAnsweredAfterSignOutIsDropped) {
    server.route(userPath, 200, ok(R"({"accountId":7,"coinQty":99})"), 400);
    auto load = app->session()->getUserInfo();
    reached(userPath);
    app->session()->logout();
    // Waits for the load to end; checked earlier, the record would be missing simply because its
    // answer had not come.
    QCoro::waitFor(std::move(load));
    EXPECT_FALSE(app->session()->userInfo().accountId.has_value());
    EXPECT_FALSE(app->isLogin());
}

}  // namespace
