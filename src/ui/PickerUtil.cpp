/*
 * Passes picker requests to the one PickerHost and works out the limits of its date wheels.
 */
#include "PickerUtil.h"

#include <QDateTime>
#include <algorithm>

#include "PickerHost.h"

void PickerUtil::datePicker(std::function<void(QDate)> onConfirm, QDate start) {
    PickerHost::instance().openDate(start, std::move(onConfirm));
}

void PickerUtil::areaPicker(std::function<void(AreaPick)> onConfirm, std::optional<qint64> code) {
    PickerHost::instance().openArea(code, std::move(onConfirm));
}

int PickerUtil::monthCount(int year, QDate latest) {
    return year >= latest.year() ? latest.month() : 12;
}

int PickerUtil::dayCount(int year, int month, QDate latest) {
    // With a latest date of 2024-03-10, March 2024 has 10 pickable days and February 2024 has 29.
    if (year >= latest.year() && month >= latest.month()) return latest.day();
    return QDate(year, month, 1).daysInMonth();
}

QDate PickerUtil::clamp(int year, int month, int day, QDate latest) {
    // The order matters: the month's limit needs the final year, the day's limit both. A past
    // 2023-02-31 becomes 2023-02-28.
    year = std::clamp(year, firstYear, latest.year());
    month = std::clamp(month, 1, monthCount(year, latest));
    day = std::clamp(day, 1, dayCount(year, month, latest));
    return QDate(year, month, day);
}

QString PickerUtil::dateText(QDate date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

qint64 PickerUtil::localMidnight(QDate date) {
    return date.startOfDay().toMSecsSinceEpoch();
}
