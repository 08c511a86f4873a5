/*
 * Formats millisecond timestamps as text and derives today's date and the date a week back from
 * them.
 */
#include "DateUtil.h"

namespace {
// 7 days × 24 h × 3600 s × 1000 ms.
constexpr qint64 weekMillis = 604800000;
}

QDateTime DateUtil::int2dateTime(qint64 millis) {
    return QDateTime::fromMSecsSinceEpoch(millis);
}

QString DateUtil::int2TimeStr(qint64 millis, const QString& format) {
    return int2dateTime(millis).toString(format);
}

QString DateUtil::toDay() {
    return toDay(QDateTime::currentDateTime());
}

QString DateUtil::weekAgo() {
    return weekAgo(QDateTime::currentDateTime());
}

QString DateUtil::toDay(const QDateTime& now) {
    return now.toString(QStringLiteral("yyyy-MM-dd"));
}

QString DateUtil::weekAgo(const QDateTime& now) {
    // Goes back a fixed 168 hours, then formats with the default date-only pattern.
    return int2TimeStr(now.toMSecsSinceEpoch() - weekMillis);
}
