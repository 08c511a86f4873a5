/*
 * Checks the app-wide state object and its session: start values, search history, token expiry,
 * membership and coins. SetUp registers a new AppControl and makes the session read the time from
 * the fixture's clock, so the expiry cases are computed against a fixed moment instead of the real
 * time.
 */
#include <gtest/gtest.h>

#include "AppControl.h"
#include "CleanState.h"
#include "ControllerRegistry.h"

namespace {

class AppControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
        // Reads the member at each call, so a test that changes clock moves the session's time
        // with it.
        app->session()->now = [this] { return clock; };
    }

    static qint64 ms(const char* localTime) {
        return QDateTime::fromString(QString::fromLatin1(localTime), "yyyy-MM-dd HH:mm:ss.zzz")
            .toMSecsSinceEpoch();
    }

    CleanState clean;
    AppControl* app = nullptr;
    // The 300 milliseconds matter: they let an expiry lie later within the same second.
    QDateTime clock = QDateTime::fromString("2026-03-01 12:00:00.300", "yyyy-MM-dd HH:mm:ss.zzz");
};

TEST_F(AppControlTest, StartsWithTheDocumentedValues) {
    EXPECT_EQ(app->currentPageId, "0");
    EXPECT_EQ(app->currentPageName, "home-0");
    EXPECT_TRUE(app->continuousPlay());
    EXPECT_FALSE(app->autoUnlock());
    EXPECT_FALSE(app->startTime.has_value());
    EXPECT_FALSE(app->isLogin());
}

TEST_F(AppControlTest, HistoryKeepsTheFourNewestDistinctKeywords) {
    // Five words for four places: "a", the oldest, drops out.
    for (const char* k : {"a", "b", "c", "d", "e"}) app->historyAdd(k);
    EXPECT_EQ(app->catalogue()->searchHistory(), (QStringList{"e", "d", "c", "b"}));
    // A word already in the list does not move to the front, and an empty one is not added.
    app->historyAdd("c");
    app->historyAdd("");
    EXPECT_EQ(app->catalogue()->searchHistory(), (QStringList{"e", "d", "c", "b"}));
}

// With the clock at 12:00:00.300, an expiry at 12:00:00.800 is cut to the same second and counts
// as passed, while 12:00:01.000 does not. The other rows each lack one value, and without all
// three the token is not reported as expired.
TEST_F(AppControlTest, TokenExpiryIsCutToWholeSecondsAndNeedsARefreshToken) {
    const struct {
        const char* name;
        std::optional<QString> token;
        std::optional<qint64> expireTime;
        std::optional<QString> refreshToken;
        bool expired;
    } cases[] = {
        {"same second counts as passed", "t", ms("2026-03-01 12:00:00.800"), "r", true},
        {"next second is still valid", "t", ms("2026-03-01 12:00:01.000"), "r", false},
        {"long past", "t", ms("2026-02-01 00:00:00.000"), "r", true},
        {"no refresh token", "t", ms("2026-02-01 00:00:00.000"), std::nullopt, false},
        {"empty refresh token", "t", ms("2026-02-01 00:00:00.000"), QString(""), false},
        {"no token", std::nullopt, ms("2026-02-01 00:00:00.000"), "r", false},
        {"no expiry", "t", std::nullopt, "r", false},
    };
    for (const auto& c : cases) {
        // Starts each row from an empty entity, so no value carries over from the row before.
        app->session()->localInfo = LocalInfoEntity{};
        app->session()->localInfo.token = c.token;
        app->session()->localInfo.expireTime = c.expireTime;
        app->session()->localInfo.refreshToken = c.refreshToken;
        EXPECT_EQ(app->session()->isTokenExpired(), c.expired) << c.name;
    }
}

TEST_F(AppControlTest, VipAndCoinTests) {
    EXPECT_FALSE(app->isVip());
    UserInfoData user;
    // One minute to either side of the fixed clock: a past date gives no membership, a future one
    // does.
    user.vipExpireDate = clock.addSecs(-60).toMSecsSinceEpoch();
    app->session()->setUserInfo(user);
    EXPECT_FALSE(app->isVip());
    user.vipExpireDate = clock.addSecs(60).toMSecsSinceEpoch();
    app->session()->setUserInfo(user);
    EXPECT_TRUE(app->isVip());
    // No coins were set on this user, so a price of 0 can be paid and a price of 1 cannot.
    EXPECT_TRUE(app->session()->isCoinEnough(0));
    EXPECT_FALSE(app->session()->isCoinEnough(1));
}

}  // namespace
