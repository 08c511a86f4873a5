#pragma once

#include <QString>
#include <cmath>

// The controls' clock: whole seconds as "m:ss" under an hour ("05:07" with the leading zero the controls
// always had) and "h:mm:ss" from an hour on, so an hour reads "1:00:00", not "60:00". Header only: the
// engine module, loaded on its own, uses it too.
struct PlayerClock {
    static QString text(double seconds) {
        const qint64 whole =
            std::isfinite(seconds) && seconds > 0 ? static_cast<qint64>(std::floor(seconds)) : 0;
        const qint64 hours = whole / 3600;
        const qint64 minutes = whole / 60 % 60;
        const qint64 rest = whole % 60;
        const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        if (hours == 0) return two(minutes) + QLatin1Char(':') + two(rest);
        return QString::number(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(rest);
    }
};
