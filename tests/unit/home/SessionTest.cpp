#include <qcoro/qcorotask.h>

#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "DialogHost.h"
#include "HomeFixture.h"
#include "HomePageLogic.h"
#include "MarkCacheFileUtils.h"
#include "NetworkIdle.h"
#include "ToastUtil.h"
#include "VideoLogic.h"

namespace {

const std::string refreshPath = "/app-api/user/member/auth/refresh-token";
const std::string userPath = "/app-api/user/member/get";

class SessionTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        app->session()->localInfo = LocalInfoEntity{QStringLiteral("t1"), 1000, QStringLiteral("r1")};
        server.answer(userPath, ok(R"({"accountId":42,"coinQty":30,"vipExpireDate":4102444800000})"));
    }
    // Every answer in flight has arrived and been handled.
    void settle() { ASSERT_TRUE(networkIdle()); }
    // The store comes to hold such a record: a write seals with a key fetched asynchronously, after the
    // answer that caused it has been handled.
    static bool stored(const std::function<bool(const LocalInfoEntity&)>& holds) {
        return QTest::qWaitFor(
            [&] {
                Session reread;
                QCoro::waitFor(reread.initLocalInfo());
                return holds(reread.localInfo);
            },
            5000);
    }
};

TEST_F(SessionTest, ARefusalOfATokenRenewedSinceRefreshesNothing) {
    server.answer(refreshPath, ok(R"({"accessToken":"t2","expireTime":5000,"refreshToken":"r2"})"));
    app->session()->onTokenInvalid(QStringLiteral("t1"));
    app->session()->onTokenInvalid(QStringLiteral("t1"));
    QCoro::waitFor(app->session()->refreshFinished());
    EXPECT_EQ(server.count(refreshPath), 1);
    // Calls sent with t1 before the renewal answer late: the session is already t2.
    app->session()->onTokenInvalid(QStringLiteral("t1"));
    app->session()->onTokenInvalid(std::nullopt);
    EXPECT_EQ(server.count(refreshPath), 1);
    // A refusal of the renewed token renews again.
    app->session()->onTokenInvalid(QStringLiteral("t2"));
    QCoro::waitFor(app->session()->refreshFinished());
    EXPECT_EQ(server.count(refreshPath), 2);
    // Without a refresh token nothing is sent.
    app->session()->localInfo.refreshToken = QString();
    app->session()->onTokenInvalid(app->session()->localInfo.token);
    settle();
    EXPECT_EQ(server.count(refreshPath), 2);
}

TEST_F(SessionTest, ABurstOfRefreshesSendsOneAndStoresTheRotatedSession) {
    server.answer(refreshPath, ok(R"({"accessToken":"t2","expireTime":5000,"refreshToken":"r2"})"));
    QSignalSpy coins(app->session(), &Session::coinBalanceChanged);
    for (int i = 0; i < 5; ++i) app->session()->refreshToken();
    QCoro::waitFor(app->session()->refreshFinished());
    // The user record may have arrived while the refresh finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !coins.isEmpty(); }, 3000));
    EXPECT_EQ(server.count(refreshPath), 1);
    EXPECT_EQ(app->session()->localInfo.token, "t2");
    EXPECT_EQ(app->session()->localInfo.expireTime, 5000);
    EXPECT_EQ(app->session()->localInfo.refreshToken, "r2");
    EXPECT_EQ(app->session()->coinBalance(), 30);
    EXPECT_TRUE(app->isVip());
    EXPECT_NE(server.requests(refreshPath).at(0).body.find("\"r1\""), std::string::npos);
    // The record was stored as it changed.
    EXPECT_TRUE(stored([](const LocalInfoEntity& info) { return info.refreshToken == "r2"; }));
}

TEST_F(SessionTest, AFailedRefreshIsNotRetriedAndARefusalAlsoEndsTheSessionWithOneLoginDialog) {
    struct Case {
        ScriptedReply reply;
        bool refused;  // the server said no; otherwise the refresh failed on the way
    };
    const std::vector<Case> cases = {
        {ScriptedReply(R"({"code":1007,"msg":"refresh token invalid","data":null})"), true},
        {ScriptedReply(R"({"code":401,"msg":"no","data":null})"), true},
        {ScriptedReply("", 401), true},
        {ScriptedReply("", 403), true},
        {ScriptedReply("", 500), false},
        {ScriptedReply("<html>busy</html>"), false},
        {ScriptedReply("", 200), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.status);
        SCOPED_TRACE(c.reply.body);
        app->session()->localInfo = LocalInfoEntity{QStringLiteral("t1"), 1000, QStringLiteral("r1")};
        server.answer(refreshPath, c.reply);
        QSignalSpy toasts(&ToastUtil::instance(), &ToastUtil::toastRequested);
        QSignalSpy dialogs(&DialogHost::instance(), &DialogHost::opened);
        const int refreshes = server.count(refreshPath);
        const int userLoads = server.count(userPath);
        // A burst of refused calls, then one more once the refresh has failed.
        for (int i = 0; i < 3; ++i) app->session()->onTokenInvalid(QStringLiteral("t1"));
        QCoro::waitFor(app->session()->refreshFinished());
        settle();
        app->session()->onTokenInvalid(QStringLiteral("t1"));
        settle();
        EXPECT_EQ(server.count(refreshPath), refreshes + 1);
        EXPECT_EQ(server.count(userPath), userLoads);
        EXPECT_FALSE(app->session()->localInfo.refreshToken.has_value());
        EXPECT_EQ(app->isLogin(), !c.refused);
        EXPECT_TRUE(toasts.isEmpty());
        EXPECT_TRUE(stored([&](const LocalInfoEntity& info) { return info.token.has_value() == !c.refused; }))
            << "an ended session is not stored";
        if (!c.refused) {
            EXPECT_TRUE(dialogs.isEmpty());
            continue;
        }
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs[0][1].value<DialogHost::Dialog>(), DialogHost::Dialog::Login);
        DialogHost::instance().closedByView(dialogs[0][0].toInt());
    }
}

TEST_F(SessionTest, AFailedRefreshKeepsARefreshTokenThatANewLoginBroughtMeanwhile) {
    server.answer(refreshPath, R"({"code":1007,"msg":"no","data":null})");
    app->session()->refreshToken();
    app->session()->localInfo.refreshToken = QStringLiteral("fresh");
    QCoro::waitFor(app->session()->refreshFinished());
    EXPECT_EQ(app->session()->localInfo.refreshToken, "fresh");
}

TEST_F(SessionTest, ARefreshAnswerWithoutARefreshTokenStoresNone) {
    server.answer(refreshPath, ok(R"({"accessToken":"t2","expireTime":5000})"));
    app->session()->refreshToken();
    QCoro::waitFor(app->session()->refreshFinished());
    EXPECT_EQ(app->session()->localInfo.token, "t2");
    EXPECT_FALSE(app->session()->localInfo.refreshToken.has_value());
    EXPECT_FALSE(app->session()->isTokenExpired());
}

TEST_F(SessionTest, LoginStateReachesOnlyTheLiveControllersAndCreatesNone) {
    auto* home = ControllerRegistry::instance().put<HomePageLogic>([] { return new HomePageLogic; });
    settle();
    QSignalSpy refreshes(home, &HomePageLogic::historyChanged);
    app->session()->updateLoginStateView(true);
    settle();
    EXPECT_EQ(refreshes.size(), 1);
    EXPECT_FALSE(ControllerRegistry::instance().isRegistered<VideoLogic>());
}

TEST_F(SessionTest, LogoutClearsTheSessionButKeepsTheBalance) {
    QCoro::waitFor(app->session()->getUserInfo());
    EXPECT_EQ(MarkCacheFileUtils::instance().userId, "42");
    app->session()->logout();
    EXPECT_EQ(MarkCacheFileUtils::instance().userId, "") << "tracking records name no user after a sign-out";
    EXPECT_FALSE(app->isLogin());
    EXPECT_FALSE(app->isVip());
    EXPECT_EQ(app->session()->coinBalance(), 30);
    Session reread;
    QCoro::waitFor(reread.initLocalInfo());
    EXPECT_FALSE(reread.localInfo.token.has_value());
}

TEST_F(SessionTest, AccountDeletionSignsOutOnlyOnATrueAnswerAndSaysWhenItDidNot) {
    const std::string path = "/app-api/user/member/";
    QSignalSpy toasts(&ToastUtil::instance(), &ToastUtil::toastRequested);
    QCoro::waitFor(app->session()->getUserInfo());
    server.answer(path, ok("false"));
    app->session()->delUser();
    settle();
    EXPECT_TRUE(app->isLogin());
    EXPECT_EQ(MarkCacheFileUtils::instance().userId, "42");
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0][0].toString(), "注销失败");
    server.answer(path, ok("true"));
    app->session()->delUser();
    settle();
    EXPECT_FALSE(app->isLogin());
    EXPECT_EQ(MarkCacheFileUtils::instance().userId, "");
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts[1][0].toString(), "注销成功");
}

}  // namespace
