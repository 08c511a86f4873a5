#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSignalSpy>

#include "Config.h"
#include "JsonConvert.h"
#include "PlayletInfoEntity.h"
#include "ToastUtil.h"
#include "WebUtils.h"

namespace {

TEST(UntrustedInputFaultTest, AgreementWindowsOpenOnlyTheConfiguredOrigins) {
    const Config saved = Config::instance();
    Config::instance().agreementsHost = QStringLiteral("https://agree.example.test");
    Config::instance().staticHost = QStringLiteral("http://127.0.0.1:8080");
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://agree.example.test/user_privacy_1.0.3.html", true},
        {"https://agree.example.test:443/xieyi/index.html", true},
        {"https://AGREE.example.test/x", true},
        {"http://127.0.0.1:8080/static/user_terms.html", true},
        {"http://agree.example.test/user_privacy_1.0.3.html", false},  // the scheme counts
        {"https://agree.example.test:8443/x", false},                  // and the port
        {"http://127.0.0.1:8081/static/user_terms.html", false},
        {"https://127.0.0.1:8080/static/user_terms.html", false},
        {"https://agree.example.test.attacker.example/x", false},
        {"https://user:pass@agree.example.test/x", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(WebUtils::isAllowed(QUrl(c.url)), c.allowed) << c.url;
    Config::instance() = saved;
}

TEST(UntrustedInputFaultTest, AServerMessageMakesAShortToast) {
    QSignalSpy toasts(&ToastUtil::instance(), &ToastUtil::toastRequested);
    ToastUtil::showToast(QString(10000, QLatin1Char('x')));
    ToastUtil::showToast(QStringLiteral("1\n2\n3\n4\n5"));
    ToastUtil::showToast(QStringLiteral("余额不足"));
    ASSERT_EQ(toasts.size(), 3);
    EXPECT_EQ(toasts[0][0].toString().size(), ToastUtil::maxCharacters);
    EXPECT_EQ(toasts[1][0].toString(), QStringLiteral("1\n2\n3…"));
    EXPECT_EQ(toasts[2][0].toString(), QStringLiteral("余额不足"));
}

QStringList& logged() {
    static QStringList lines;
    return lines;
}

TEST(UntrustedInputFaultTest, AConversionFailureLogsTheShapeNeverTheText) {
    QLoggingCategory::setFilterRules(QStringLiteral("tangliguo.json.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { logged().append(message); });
    const QByteArray secret = "token-4f9a-should-never-reach-a-log";
    const QByteArray answer =
        R"({"code":0,"data":{"id":1,"tags":[")" + secret + R"(", null],"createTime":")" + secret + R"("}})";
    JsonConvert::fromJsonAsT<PlayletInfoEntity>(QJsonDocument::fromJson(answer).object());
    JsonConvert::convert<double>(QJsonValue(QString::fromLatin1(secret)));
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_FALSE(logged().isEmpty());
    for (const QString& line : logged())
        EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
}

}  // namespace
