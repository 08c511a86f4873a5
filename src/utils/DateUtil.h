#pragma once

#include <QDateTime>
#include <QString>

// Dates of the server (milliseconds since the epoch) in local time.
class DateUtil {
public:
    static QDateTime int2dateTime(qint64 millis);
    static QString int2TimeStr(qint64 millis, const QString& format = QStringLiteral("yyyy-MM-dd"));
    static QString toDay();
    static QString weekAgo();

    // The same, against a given instant instead of the clock.
    static QString toDay(const QDateTime& now);
    static QString weekAgo(const QDateTime& now);
};
