#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

// A residence picked in the area picker: the three names and the district's code.
struct AreaPick {
    QString province;
    QString city;
    QString district;
    qint64 code = 0;
};

// Opens the date and area pickers, and the rules of the date wheels: no date before `firstYear`, none after
// the latest date (today), days clamped to their month.
class PickerUtil {
public:
    static constexpr int firstYear = 1900;

    // Opens the date picker at `start` (clamped to the pickable range); `onConfirm` gets the chosen date.
    static void datePicker(std::function<void(QDate)> onConfirm, QDate start);
    // Opens the area picker at the district `code` when it is one, else at the first region.
    static void areaPicker(std::function<void(AreaPick)> onConfirm, std::optional<qint64> code);

    // Months of `year` that can be picked: all twelve, or up to the latest date's month in its year.
    static int monthCount(int year, QDate latest);
    // Days of the month that can be picked: its length, or up to the latest date's day in its month.
    static int dayCount(int year, int month, QDate latest);
    // The nearest pickable date: year, then month, then day each brought into range.
    static QDate clamp(int year, int month, int day, QDate latest);

    // "yyyy-MM-dd"; "" for an invalid date.
    static QString dateText(QDate date);
    // Local midnight of the date in whole milliseconds since the epoch; where midnight is skipped by a
    // daylight-saving change, the first moment of the day.
    static qint64 localMidnight(QDate date);
};
