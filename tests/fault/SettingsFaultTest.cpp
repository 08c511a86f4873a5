/*
 * Feeds command lines to Settings::apply() and checks the outcome, the message and what ends up in
 * Config and TrustStore. Config is one object for the whole process and apply() writes to it, so
 * each test copies it first and puts the copy back at the end. Only outcomes and values are
 * checked; no window or connection is opened.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include "Config.h"
#include "Settings.h"
#include "TrustStore.h"

namespace {

// The cases sit on both sides of each limit. A time-out of 86400 s passes and 86401 s does not;
// 2147484 s would be 2,147,484,000 ms, more than an int's 2,147,483,647. Plain HTTP passes for
// 127.x.x.x, localhost and ::1, and for other hosts only with --allow-insecure-host.
// "localhost.example.test" is there because a check of the name's beginning alone would let it
// through.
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
        {{"--break-minute-ms", "200"}, Settings::Outcome::Run},
        {{"--break-minute-ms", "0"}, Settings::Outcome::ExitError},
        {{"--break-minute-ms", "60001"}, Settings::Outcome::ExitError},
        {{"--break-minute-ms", "soon"}, Settings::Outcome::ExitError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Each case starts from the saved settings; otherwise the host or the permission accepted
        // in one case could decide the outcome of the next.
        Config::instance() = saved;
        // The first element stands for the program's name, as in argv, and is not read as an
        // option.
        const Settings::Result result = Settings::apply(QStringList{"tangliguo"} + c.arguments);
        EXPECT_EQ(result.outcome, c.outcome) << result.message.toStdString();
    }
    Config::instance() = saved;
    // The loop looks at outcomes only. This checks the stored value too: 86400 s times 1000 is
    // 86,400,000 ms.
    ASSERT_EQ(Settings::apply({"tangliguo", "--request-timeout", "86400"}).outcome, Settings::Outcome::Run);
    EXPECT_EQ(Config::instance().requestTimeoutMs, 86400000);
    Config::instance() = saved;
}

// The desktop starts the app with a link after the options; the link is read later, whatever it says, and a
// second stray argument still stops the start.
TEST(SettingsFaultTest, OneArgumentAfterTheOptionsIsTheLinkAndASecondIsRefused) {
    const Config saved = Config::instance();
    // "software" is the value of --renderer, so the link is the first free argument here.
    Settings::Result result =
        Settings::apply({"tangliguo", "--renderer", "software", "tangliguo://drama/dk1"});
    EXPECT_EQ(result.outcome, Settings::Outcome::Run) << result.message.toStdString();
    EXPECT_EQ(result.link, QStringLiteral("tangliguo://drama/dk1"));

    Config::instance() = saved;
    EXPECT_TRUE(Settings::apply({"tangliguo"}).link.isEmpty());

    Config::instance() = saved;
    result = Settings::apply({"tangliguo", "tangliguo://drama/dk1", "extra"});
    EXPECT_EQ(result.outcome, Settings::Outcome::ExitError);
    // The message must name the second argument, since the first is a valid link.
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Unexpected argument: extra")))
        << result.message.toStdString();
    Config::instance() = saved;
}

// The added authorities come from the command line or the environment; a file that cannot be used stops the
// start with the file's name and why, rather than running on with fewer authorities than asked for.
TEST(SettingsFaultTest, AnAuthorityFileThatCannotBeUsedStopsTheStartWithItsReason) {
    const Config saved = Config::instance();
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.pem"));
    // The file is never created, so reading it has to fail. The message gives the option first and
    // then the path, so the user can tell which setting to correct.
    Settings::Result result = Settings::apply({"tangliguo", "--ca-certificates", missing});
    EXPECT_EQ(result.outcome, Settings::Outcome::ExitError);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("--ca-certificates: ") + missing))
        << result.message.toStdString();

    const QString good = dir.filePath(QStringLiteral("good.pem"));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Borrows a real authority from the system instead of keeping one with the tests. The machine
    // must have at least one: value(0) of an empty list is a null certificate, which writes no PEM
    // text.
    file.write(QSslConfiguration::systemCaCertificates().value(0).toPem());
    // Closing writes out the buffered bytes, which apply() needs to find when it opens the file by
    // name.
    file.close();
    qputenv("TANGLIGUO_CA_CERTIFICATES", good.toLocal8Bit());
    result = Settings::apply({"tangliguo"});
    // Unset before the checks, so that later calls in this process do not pick the file up.
    qunsetenv("TANGLIGUO_CA_CERTIFICATES");
    EXPECT_EQ(result.outcome, Settings::Outcome::Run) << result.message.toStdString();
    // The file holds a single certificate, so exactly one authority must have been added.
    EXPECT_EQ(TrustStore::added().size(), 1);
    EXPECT_FALSE(TrustStore::bundleFile().isEmpty());
    Config::instance() = saved;
}

// The program is started by its full path, but the usage shows only its last part. Both ways to
// the usage are tried: asking for help, and an option that does not exist.
TEST(SettingsFaultTest, TheUsageNamesTheProgramRun) {
    const Config saved = Config::instance();
    for (const QStringList& arguments : {QStringList{"/opt/tangliguo/bin/tangliguo", "--help"},
                                         QStringList{"/opt/tangliguo/bin/tangliguo", "--colour=blue"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const QString message = Settings::apply(arguments).message;
        EXPECT_TRUE(message.contains("Usage: tangliguo [options]\n")) << message.toStdString();
        EXPECT_TRUE(message.contains("--api-host"));
        // The placeholder must have given way to the program's name.
        EXPECT_FALSE(message.contains("<executable_name>"));
    }
    Config::instance() = saved;
}

}  // namespace
