/*
 * Plays the captcha and the SMS login against a real server process shared by the tests of the
 * suite. devData() reads what a person would see or receive, the gap's position and the texted
 * code, from the server's /dev paths, and drag() turns the gap into a slider movement. The first
 * test drives the captcha page alone, the second goes through the dialogs, from the login form to
 * a signed-in session. Replies arrive through the event loop, so each step waits on a signal
 * before it checks the outcome.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <memory>

#include "AppControl.h"
#include "BlockPuzzleCaptchaPage.h"
#include "CleanState.h"
#include "Config.h"
#include "ControllerRegistry.h"
#include "DialogHost.h"
#include "HttpManager.h"
#include "ServerProcess.h"
#include "ToastUtil.h"

namespace {

// The reference back end in --dev mode, where the test can read the puzzle's answer and the SMS code.
class CaptchaServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new ServerProcess({"--dev"}); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        HttpManager::baseUrl = QString::fromStdString(server->baseUrl());
        Config::instance().host = HttpManager::baseUrl;
    }

    // Blocks in a nested event loop until the reply is there. An answer without "data" gives an
    // undefined value, which later reads as 0 or an empty string. The reply is deleted before
    // client goes out of scope.
    static QJsonValue devData(const QString& path, const QByteArray& method = "GET") {
        QNetworkAccessManager client;
        QNetworkRequest request(QUrl(HttpManager::baseUrl + path));
        QNetworkReply* reply = method == "GET" ? client.get(request) : client.post(request, QByteArray());
        QSignalSpy finished(reply, &QNetworkReply::finished);
        EXPECT_TRUE(finished.wait(10000));
        const QJsonValue data = QJsonDocument::fromJson(reply->readAll()).object().value("data");
        delete reply;
        return data;
    }

    // Asks by the page's current token, so it must be called after the puzzle has loaded, and
    // again for each new puzzle.
    static double gapOf(const BlockPuzzleCaptchaPage& page) {
        return devData("/dev/captcha-answer?token=" + page.token()).toObject().value("x").toDouble();
    }

    static void drag(BlockPuzzleCaptchaPage& page, double offset) {
        page.dragStart(10);
        page.dragMove(10 + offset, page.baseSize().width());
        // The spy exists before dragEnd(), so a result cannot come unseen. A failed ASSERT leaves
        // only this helper; the test itself goes on.
        QSignalSpy handled(&page, &BlockPuzzleCaptchaPage::checkHandled);
        page.dragEnd();
        ASSERT_TRUE(handled.wait(10000));
    }

    static ServerProcess* server;
    CleanState clean;
};
ServerProcess* CaptchaServer::server = nullptr;

TEST_F(CaptchaServer, AMatchingDragPassesAndAMissedOneFailsOnce) {
    QStringList successes;
    int failures = 0;
    BlockPuzzleCaptchaPage page([&](QString v) { successes << v; }, [&] { ++failures; });
    page.holdMillis = 10;
    page.animationMillis = 10;
    QSignalSpy loaded(&page, &BlockPuzzleCaptchaPage::puzzleHandled);
    page.loadCaptcha();
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(page.baseSize(), QSize(310, 155));
    EXPECT_EQ(page.secretKey().size(), 16);

    // Far from the gap: refused, then a new puzzle.
    const QString firstToken = page.token();
    const double gap = gapOf(page);
    // Misses by 60 to the side with more room: a gap at 200 is dragged to 140, one at 100 to 160,
    // so the target stays inside the 310 wide picture.
    drag(page, gap > 150 ? gap - 60 : gap + 60);
    EXPECT_EQ(page.bannerText(), "验证失败");
    // The same spy serves again: wait() needs a further puzzleHandled after the first, which is
    // the replacement puzzle.
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_NE(page.token(), firstToken);
    EXPECT_EQ(failures, 1);

    QSignalSpy closed(&page, &BlockPuzzleCaptchaPage::closeRequested);
    drag(page, gapOf(page));
    EXPECT_TRUE(page.resultSuccess());
    ASSERT_TRUE(closed.wait(5000));
    ASSERT_EQ(successes.size(), 1);
    EXPECT_FALSE(successes[0].isEmpty());
    // Still 1: the passed check did not call the failure callback too.
    EXPECT_EQ(failures, 1);
}

TEST_F(CaptchaServer, SignsInWithTheSolvedPuzzleAndTheTextedCode) {
    AppControl* app = ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
    Config::instance().tokenSource = [app] { return app->session()->localInfo.token; };
    QSignalSpy toasts(&ToastUtil::instance(), &ToastUtil::toastRequested);
    QSignalSpy dialogs(&DialogHost::instance(), &DialogHost::opened);
    QSignalSpy closes(&DialogHost::instance(), &DialogHost::closeRequested);
    const QString mobile = "13912345678";

    // Leaves text in the form on purpose, so that the next check shows that opening the dialog
    // clears it.
    app->loginForm()->setPhoneController("139a12345678");
    app->showLoginDialog();
    EXPECT_EQ(app->loginForm()->phoneController(), "") << "every opening starts empty";
    app->loginForm()->setPhoneController(mobile);
    app->loginForm()->tapSmsButton();
    // The login dialog is the first, the captcha the second. In each opened signal, argument 0 is
    // the id closedByView() takes and argument 3 the map that holds the page.
    ASSERT_EQ(dialogs.count(), 2);
    auto* page = qvariant_cast<BlockPuzzleCaptchaPage*>(dialogs.at(1).at(3).toMap().value("page"));
    ASSERT_NE(page, nullptr);
    // The view's part: the page goes with its dialog.
    const std::unique_ptr<BlockPuzzleCaptchaPage> shown(page);
    page->holdMillis = 10;
    page->animationMillis = 10;
    QSignalSpy loaded(page, &BlockPuzzleCaptchaPage::puzzleHandled);
    ASSERT_TRUE(loaded.wait(10000));
    drag(*page, gapOf(*page));
    ASSERT_TRUE(toasts.wait(10000));
    EXPECT_EQ(toasts.last().at(0).toString(), "发送成功");
    EXPECT_FALSE(app->loginForm()->smsEnabled());
    EXPECT_EQ(closes.count(), 1) << "the solved captcha closed itself";
    // No view runs here, so the test itself reports to the host that the dialog is gone.
    DialogHost::instance().closedByView(dialogs.at(1).at(0).toInt());
    const QString verification = app->loginForm()->captchaVerification;
    EXPECT_FALSE(verification.isEmpty());

    const QString code = devData("/dev/sms-code?mobile=" + mobile).toString();
    ASSERT_EQ(code.size(), 6);
    // Picks a wrong code that differs from the real one even when that happens to be "000000".
    app->loginForm()->setCodeController(code == "000000" ? "111111" : "000000");
    app->loginForm()->tapLoginButton(true);
    ASSERT_TRUE(toasts.wait(10000));
    // The wait ended on a new toast; this checks it is not the message for a sent code again.
    EXPECT_NE(toasts.last().at(0).toString(), "发送成功");
    EXPECT_FALSE(app->isLogin());
    EXPECT_EQ(app->loginForm()->phoneController(), mobile);
    EXPECT_EQ(closes.count(), 1) << "a refused login keeps the dialog open";

    app->loginForm()->setCodeController(code);
    // Watches before the tap; userInfoChanged marks the end of the login, after which token, user
    // and form are checked together.
    QSignalSpy user(app->session(), &Session::userInfoChanged);
    app->loginForm()->tapLoginButton(true);
    ASSERT_TRUE(user.wait(10000));
    EXPECT_TRUE(app->isLogin());
    EXPECT_TRUE(app->session()->localInfo.refreshToken.has_value());
    EXPECT_TRUE(app->session()->localInfo.expireTime.has_value());
    EXPECT_TRUE(app->session()->userInfo().accountId.has_value());
    EXPECT_EQ(app->loginForm()->phoneController(), "");
    EXPECT_EQ(app->loginForm()->codeController(), "");
    EXPECT_EQ(closes.count(), 2) << "the login dialog closed";
    // Signing in empties the number and the code but leaves the captcha's result in the form.
    EXPECT_EQ(app->loginForm()->captchaVerification, verification);
    DialogHost::instance().closedByView(dialogs.at(0).at(0).toInt());
}

}  // namespace
