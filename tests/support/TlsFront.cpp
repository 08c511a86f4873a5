/*
 * Runs the front as a child process and learns from its first line of output, a JSON object,
 * either an error or the authority file and the port of each kind. url() and requestsOn() look
 * kinds up in those ports, which stay empty when the start failed, so error() must be checked
 * first.
 */
#include "TlsFront.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

TlsFront::TlsFront(const QString& root) {
    _process.start(QStringLiteral("python3"),
                   {QStringLiteral(TLG_TLS_FRONT_SCRIPT), QStringLiteral("--folder"), _dir.path(),
                    QStringLiteral("--root"), root});
    // The limit covers the wait for the first output; past it, whatever the script wrote to stderr
    // becomes the error.
    if (!_process.waitForReadyRead(60000)) {
        _error =
            QStringLiteral("the front did not start: ") + QString::fromUtf8(_process.readAllStandardError());
        return;
    }
    const QJsonObject answer = QJsonDocument::fromJson(_process.readLine()).object();
    if (answer.contains(QLatin1String("error"))) {
        _error = answer.value(QLatin1String("error")).toString();
        return;
    }
    _authority = answer.value(QLatin1String("authority")).toString();
    const QJsonObject ports = answer.value(QLatin1String("ports")).toObject();
    for (auto it = ports.begin(); it != ports.end(); ++it) _ports.insert(it.key(), it.value().toInt());
}

TlsFront::~TlsFront() {
    // The front stops when its input closes.
    _process.closeWriteChannel();
    if (!_process.waitForFinished(10000)) _process.kill();
    // Gives a killed process time to end before _process is destroyed.
    _process.waitForFinished(5000);
}

QString TlsFront::url(const QString& kind, const QString& path) const {
    const QString scheme = kind == QLatin1String("plain") ? QStringLiteral("http") : QStringLiteral("https");
    return scheme + QStringLiteral("://127.0.0.1:") + QString::number(_ports.value(kind)) + path;
}

QStringList TlsFront::requestsOn(const QString& kind) const {
    QFile log(_dir.filePath(QStringLiteral("access.log")));
    if (!log.open(QIODevice::ReadOnly)) return {};
    // The space ends the number, so port 844 does not also match lines of port 8443.
    const QString prefix = QString::number(_ports.value(kind)) + QLatin1Char(' ');
    QStringList lines;
    for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix)) lines << line.mid(prefix.size());
    }
    return lines;
}
