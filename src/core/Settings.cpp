#include "Settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>

#include "Config.h"

namespace {
struct Option {
    const char* name;
    const char* description;
    QString* target;
};

QString envName(const char* option) {
    return QStringLiteral("TANGLIGUO_") +
           QString::fromLatin1(option).toUpper().replace(QLatin1Char('-'), '_');
}

bool isHttpAddress(const QString& value) {
    const QUrl url(value, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty() && url.userInfo().isEmpty();
}
}  // namespace

Settings::Result Settings::apply(const QStringList& arguments) {
    Config& config = Config::instance();
    QString timeout = QString::number(config.requestTimeoutMs / 1000);
    const Option options[] = {
        {"api-host", "Address of the API server.", &config.host},
        {"app-key", "Application key sent with every request.", &config.appKey},
        {"agreements-host", "Address serving the privacy and coin agreements.", &config.agreementsHost},
        {"static-host", "Address serving static pages and pictures.", &config.staticHost},
        {"picture-host", "Address serving stored pictures such as the default avatar.", &config.pictureHost},
        {"request-timeout", "Seconds before an unanswered request fails.", &timeout},
    };

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("糖栗果视频 — short dramas, episode after episode."));
    const QCommandLineOption help = parser.addHelpOption();
    for (const Option& o : options) {
        const QString current = qEnvironmentVariable(envName(o.name).toLatin1().constData(), *o.target);
        *o.target = current;
        parser.addOption(QCommandLineOption(QString::fromLatin1(o.name),
                                            QString::fromUtf8(o.description) + QStringLiteral(" [env ") +
                                                envName(o.name) + QStringLiteral(", default ") + current +
                                                QLatin1Char(']'),
                                            QStringLiteral("value"), current));
    }

    if (!parser.parse(arguments)) {
        return {Outcome::ExitError, parser.errorText() + QStringLiteral("\n\n") + parser.helpText()};
    }
    if (parser.isSet(help)) return {Outcome::ExitOk, parser.helpText()};
    if (!parser.positionalArguments().isEmpty()) {
        return {Outcome::ExitError, QStringLiteral("Unexpected argument: ") +
                                        parser.positionalArguments().first() + QStringLiteral("\n\n") +
                                        parser.helpText()};
    }

    for (const Option& o : options) *o.target = parser.value(QString::fromLatin1(o.name)).trimmed();
    for (QString* host : {&config.host, &config.agreementsHost, &config.staticHost, &config.pictureHost}) {
        while (host->endsWith(QLatin1Char('/'))) host->chop(1);
        if (!isHttpAddress(*host)) {
            return {Outcome::ExitError, QStringLiteral("Not an http(s) address: ") + *host +
                                            QStringLiteral("\n\n") + parser.helpText()};
        }
    }
    bool ok = false;
    const int seconds = timeout.toInt(&ok);
    if (!ok || seconds <= 0) {
        return {
            Outcome::ExitError,
            QStringLiteral("--request-timeout needs a positive number of seconds\n\n") + parser.helpText()};
    }
    config.requestTimeoutMs = seconds * 1000;
    return {};
}
