#include <gtest/gtest.h>

#include "Config.h"
#include "Settings.h"

namespace {

TEST(SettingsFaultTest, TimeoutsAreBoundedAndPlainHttpStaysOnThisMachine) {
    const Config saved = Config::instance();
    const struct {
        QStringList arguments;
        Settings::Outcome outcome;
    } cases[] = {
        {{"--request-timeout", "86400"}, Settings::Outcome::Run},
        // Beyond a day, and above all beyond the millisecond int at 2,147,483 s.
        {{"--request-timeout", "86401"}, Settings::Outcome::ExitError},
        {{"--request-timeout", "2147484"}, Settings::Outcome::ExitError},
        {{"--request-timeout", "0"}, Settings::Outcome::ExitError},
        {{"--request-timeout", "-5"}, Settings::Outcome::ExitError},
        {{"--api-host", "http://127.0.0.1:8080"}, Settings::Outcome::Run},
        {{"--api-host", "http://127.8.9.10:8080"}, Settings::Outcome::Run},
        {{"--api-host", "http://localhost:8080"}, Settings::Outcome::Run},
        {{"--api-host", "http://[::1]:8080"}, Settings::Outcome::Run},
        {{"--api-host", "https://api.example.test"}, Settings::Outcome::Run},
        {{"--api-host", "http://192.168.1.5:8080"}, Settings::Outcome::ExitError},
        {{"--api-host", "http://api.example.test"}, Settings::Outcome::ExitError},
        {{"--api-host", "http://localhost.example.test"}, Settings::Outcome::ExitError},
        {{"--api-host", "http://api.example.test", "--allow-insecure-host"}, Settings::Outcome::Run},
        {{"--renderer", "software"}, Settings::Outcome::Run},
        {{"--renderer", "direct3d"}, Settings::Outcome::ExitError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        Config::instance() = saved;
        const Settings::Result result = Settings::apply(QStringList{"tangliguo"} + c.arguments);
        EXPECT_EQ(result.outcome, c.outcome) << result.message.toStdString();
    }
    Config::instance() = saved;
    ASSERT_EQ(Settings::apply({"tangliguo", "--request-timeout", "86400"}).outcome, Settings::Outcome::Run);
    EXPECT_EQ(Config::instance().requestTimeoutMs, 86400000);
    Config::instance() = saved;
}

TEST(SettingsFaultTest, TheUsageNamesTheProgramRun) {
    const Config saved = Config::instance();
    for (const QStringList& arguments : {QStringList{"/opt/tangliguo/bin/tangliguo", "--help"},
                                         QStringList{"/opt/tangliguo/bin/tangliguo", "--colour=blue"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const QString message = Settings::apply(arguments).message;
        EXPECT_TRUE(message.contains("Usage: tangliguo [options]\n")) << message.toStdString();
        EXPECT_TRUE(message.contains("--api-host"));
        EXPECT_FALSE(message.contains("<executable_name>"));
    }
    Config::instance() = saved;
}

}  // namespace
