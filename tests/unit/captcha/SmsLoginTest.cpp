/*
 * Checks the login form's rules without its view: what the boxes keep, how the countdown runs, and
 * which message each refused tap brings. The form talks to a ScriptedServer, so a test can set the
 * reply and read the request's body, while spies on the toast and dialog singletons catch what the
 * user would see.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "Config.h"
#include "DialogHost.h"
#include "LoginForm.h"
#include "NetworkIdle.h"
#include "ScriptedServer.h"
#include "Session.h"
#include "ToastUtil.h"

namespace {

class SmsLogin : public ::testing::Test {
protected:
    void SetUp() override { Config::instance().host = server.url(); }

    QStringList toasts() const {
        QStringList texts;
        for (const auto& call : toastSpy) texts << call.at(0).toString();
        return texts;
    }

    // Order matters: helper is built from session, and members go in reverse, so the form is
    // destroyed before the session and the server.
    ScriptedServer server;
    Session session;
    LoginForm helper{session};
    QSignalSpy toastSpy{&ToastUtil::instance(), &ToastUtil::toastRequested};
    QSignalSpy dialogSpy{&DialogHost::instance(), &DialogHost::opened};
};

TEST_F(SmsLogin, TheNumberBoxKeepsDigitsOnly) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"13a8", "138"},
        {"+86 138-0013 8000", "8613800138000"},
        {"１３８", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        helper.setPhoneController(c.typed);
        EXPECT_EQ(helper.phoneController(), c.kept) << c.typed;
    }
    // The code box, unlike the number box, keeps what was typed as it is.
    helper.setCodeController("12a 4");
    EXPECT_EQ(helper.codeController(), "12a 4");
}

TEST_F(SmsLogin, TheCountdownRuns59TicksAndFreesTheButton) {
    helper.smsTickInterval = 2;
    QStringList seen;
    QObject::connect(&helper, &LoginForm::smsChanged, &helper,
                     [&] { seen << helper.smsButtonText() + (helper.smsEnabled() ? "|on" : "|off"); });
    helper.startTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return helper.smsEnabled(); }, 10000));
    // One change at the start and one for each of 59 ticks: the first tick shows 58s, the 58th
    // shows 1s, and the 59th brings the plain text back and enables the button.
    ASSERT_EQ(seen.size(), 60);
    EXPECT_EQ(seen[0], "获取验证码   |off");
    EXPECT_EQ(seen[1], "58s后重新发送   |off");
    EXPECT_EQ(seen[58], "1s后重新发送   |off");
    EXPECT_EQ(seen[59], "获取验证码   |on");
    EXPECT_EQ(helper.smsTimer, nullptr);
}

TEST_F(SmsLogin, TheGetCodeButtonNeedsANumberAndAnIdleCountdown) {
    helper.tapSmsButton();
    EXPECT_EQ(toasts(), QStringList{"请先输入手机号"});
    EXPECT_EQ(dialogSpy.count(), 0);

    helper.setPhoneController("13800138000");
    // An interval this long keeps the countdown from ticking during the test, so the second tap
    // meets a running one and is ignored without a toast.
    helper.smsTickInterval = 60000;
    helper.startTimer();
    helper.tapSmsButton();
    EXPECT_EQ(dialogSpy.count(), 0);
    EXPECT_EQ(toasts().size(), 1);
}

TEST_F(SmsLogin, TheLoginButtonChecksNumberCodeAndTickInThisOrder) {
    const struct {
        const char* phone;
        const char* code;
        bool agreed;
        const char* toast;
    } cases[] = {
        {"", "", false, "请输入手机号"},
        {"", "123456", true, "请输入手机号"},
        {"13800138000", "", false, "请输入验证码"},
        {"13800138000", "123456", false, "请先同意用户协议和隐私协议"},
    };
    // Each row leaves a later condition unmet or all of them met but one, so the single toast
    // shows which check comes first.
    for (const auto& c : cases) {
        toastSpy.clear();
        helper.setPhoneController(c.phone);
        helper.setCodeController(c.code);
        helper.tapLoginButton(c.agreed);
        EXPECT_EQ(toasts(), QStringList{c.toast}) << c.toast;
    }
    // Lets a request that was wrongly started reach the server before the list is checked for
    // being empty.
    ASSERT_TRUE(networkIdle());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SmsLogin, AFailedCodeRequestToastsItsErrorAndStartsNoCountdown) {
    // The HTTP status is 200; the failure lies in the body's code, and its msg is what the toast
    // shows.
    server.reply(200, R"({"code":1002,"msg":"发送过于频繁","data":null})");
    helper.sendSmsCode("13800138000");
    ASSERT_TRUE(toastSpy.wait(5000));
    EXPECT_EQ(toasts(), QStringList{"发送过于频繁"});
    EXPECT_TRUE(helper.smsEnabled());
    EXPECT_EQ(server.requests().back().body, R"({"mobile":"13800138000","scene":1})");
}

}  // namespace
