/*
 * Resolves the start-up options and writes them into Config. A value on the command line beats its
 * environment variable, which beats what Config held before. apply() walks one option table twice:
 * first to register each option with its environment value as default, then, after parsing, to
 * copy the results back through the same pointers. The checks follow, and the first that fails
 * ends the run with a message. Config is written along the way, so its values are complete only
 * when the outcome is Run.
 */
#include "Settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>
#include <QUrl>

#include "Config.h"
#include "HttpAddress.h"
#include "SceneBackend.h"
#include "TrustStore.h"

namespace {
struct Option {
    const char* name;
    const char* description;
    // Holds the default before parsing and receives the resolved text after it, so it must stay
    // valid for the whole of apply().
    QString* target;
};

// Maps an option to its variable: "api-host" becomes TANGLIGUO_API_HOST.
QString envName(const char* option) {
    return QStringLiteral("TANGLIGUO_") +
           QString::fromLatin1(option).toUpper().replace(QLatin1Char('-'), '_');
}

// Plain http is only trusted on this machine: elsewhere the bearer token would cross the network in the
// clear.
bool isCleartextElsewhere(const QString& value) {
    const QUrl url(value);
    if (url.scheme() != QLatin1String("http")) return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return false;
    // A host name does not parse as an address and so is not loopback: apart from localhost, names
    // count as elsewhere even if they resolve to this machine.
    return !QHostAddress(url.host()).isLoopback();
}

// A day: long enough for any real exchange, and far below the overflow of a millisecond int.
constexpr int maxTimeoutSeconds = 24 * 60 * 60;
}  // namespace

Settings::Result Settings::apply(const QStringList& arguments) {
    Config& config = Config::instance();
    // Options travel as text, so numbers pass through local strings and reach Config only after
    // their range check. The division drops part seconds: 1500 ms would be offered, and stored
    // again, as 1 s.
    QString timeout = QString::number(config.requestTimeoutMs / 1000);
    QString authorities;
    QString breakMinute = QString::number(config.breakMinuteMs);
    const Option options[] = {
        {"api-host", "Address of the API server.", &config.host},
        {"app-key", "Application key sent with every request.", &config.appKey},
        {"agreements-host", "Address serving the privacy and coin agreements.", &config.agreementsHost},
        {"static-host", "Address serving static pages and pictures.", &config.staticHost},
        {"picture-host", "Address serving stored pictures such as the default avatar.", &config.pictureHost},
        {"request-timeout", "Seconds before an unanswered request fails.", &timeout},
        {"renderer", "How windows draw: auto, opengl or software.", &config.renderer},
        {"ca-certificates", "PEM file of certificate authorities to trust besides the system's.",
         &authorities},
        {"break-minute-ms", "Milliseconds in a minute of the break reminder (for tests).", &breakMinute},
    };

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("糖栗果视频 — short dramas, episode after episode."));
    const QCommandLineOption help = parser.addHelpOption();
    const QString insecureEnv = QStringLiteral("TANGLIGUO_ALLOW_INSECURE_HOST");
    const QCommandLineOption allowInsecure(
        QStringLiteral("allow-insecure-host"),
        QStringLiteral("Accept a plain http:// API host that is not this machine. [env ") + insecureEnv +
            QLatin1Char(']'));
    parser.addOption(allowInsecure);
    for (const Option& o : options) {
        // The fallback applies only when the variable is unset; one set to an empty string
        // replaces the default with nothing.
        const QString current = qEnvironmentVariable(envName(o.name).toLatin1().constData(), *o.target);
        *o.target = current;
        // With the current value as the parser's default, parser.value() later answers for options
        // missing from the command line too.
        parser.addOption(QCommandLineOption(QString::fromLatin1(o.name),
                                            QString::fromUtf8(o.description) + QStringLiteral(" [env ") +
                                                envName(o.name) + QStringLiteral(", default ") +
                                                (current.isEmpty() ? QStringLiteral("none") : current) +
                                                QLatin1Char(']'),
                                            QStringLiteral("value"), current));
    }

    // The usage line names the program run. Read before the application object exists, the parser would
    // print a placeholder there.
    const QString program = arguments.isEmpty() || arguments.first().isEmpty()
                                ? QStringLiteral("tangliguo")
                                : QFileInfo(arguments.first()).fileName();
    // Taken after the last addOption(), so that the help lists every option. Its first line is
    // then swapped for one with the program's name.
    const QString text = parser.helpText();
    const QString usage =
        QStringLiteral("Usage: ") + program + QStringLiteral(" [options]") + text.sliced(text.indexOf('\n'));

    // parse() reports failure instead of printing and exiting as process() does, which leaves both
    // to the caller.
    if (!parser.parse(arguments)) {
        return {Outcome::ExitError, parser.errorText() + QStringLiteral("\n\n") + usage};
    }
    // Help is answered before the values are checked, so a bad setting in the environment cannot
    // hide it.
    if (parser.isSet(help)) return {Outcome::ExitOk, usage};
    // One link may follow the options (the desktop opens links that way); what it says is checked later.
    if (parser.positionalArguments().size() > 1) {
        return {Outcome::ExitError, QStringLiteral("Unexpected argument: ") +
                                        parser.positionalArguments().at(1) + QStringLiteral("\n\n") + usage};
    }

    for (const Option& o : options) *o.target = parser.value(QString::fromLatin1(o.name)).trimmed();
    for (QString* host : {&config.host, &config.agreementsHost, &config.staticHost, &config.pictureHost}) {
        while (host->endsWith(QLatin1Char('/'))) host->chop(1);
        if (!isHttpAddress(QUrl(*host, QUrl::StrictMode))) {
            return {Outcome::ExitError,
                    QStringLiteral("Not an http(s) address: ") + *host + QStringLiteral("\n\n") + usage};
        }
    }
    // The variable is read as an integer: 1 allows it, while 0 or a word such as "true" does not.
    const bool insecureAllowed =
        parser.isSet(allowInsecure) || qEnvironmentVariableIntValue(insecureEnv.toLatin1().constData()) != 0;
    if (isCleartextElsewhere(config.host) && !insecureAllowed) {
        return {Outcome::ExitError, QStringLiteral("The API host ") + config.host +
                                        QStringLiteral(" is plain http on another machine; use https, or "
                                                       "--allow-insecure-host to accept it\n\n") +
                                        usage};
    }
    bool ok = false;
    const int seconds = timeout.toInt(&ok);
    if (!ok || seconds <= 0 || seconds > maxTimeoutSeconds) {
        return {Outcome::ExitError, QStringLiteral("--request-timeout needs a number of seconds from 1 to ") +
                                        QString::number(maxTimeoutSeconds) + QStringLiteral("\n\n") + usage};
    }
    // The largest accepted value, 86400 s, gives 86,400,000 ms, which fits an int.
    config.requestTimeoutMs = seconds * 1000;
    const int minuteMs = breakMinute.toInt(&ok);
    if (!ok || minuteMs <= 0 || minuteMs > 60000) {
        return {Outcome::ExitError,
                QStringLiteral("--break-minute-ms needs a number from 1 to 60000\n\n") + usage};
    }
    config.breakMinuteMs = minuteMs;
    if (!SceneBackend::isName(config.renderer)) {
        return {Outcome::ExitError, QStringLiteral("--renderer needs auto, opengl or software\n\n") + usage};
    }
    // Authorities are added after all other checks, so a start refused for another reason adds
    // none.
    if (!authorities.isEmpty()) {
        if (const QString failure = TrustStore::addAuthorities(authorities); !failure.isEmpty()) {
            return {Outcome::ExitError, QStringLiteral("--ca-certificates: ") + failure};
        }
    }
    // value(0) gives an empty string when no link was passed.
    return {Outcome::Run, QString(), parser.positionalArguments().value(0)};
}
