#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Wall-clock helpers. Times are milliseconds since the Unix epoch; texts are in the server's local time.
class TimeUtil {
public:
    static int64_t nowMs();
    static std::string dateTimeText(int64_t ms);  // yyyy-MM-dd HH:mm:ss
    static std::string dateText(int64_t ms);      // yyyy-MM-dd
    // Local midnight of a "yyyy-MM-dd" text; nothing when the text is not such a date.
    static std::optional<int64_t> parseDate(const std::string& text);
    // ms moved forward by whole calendar years, months and days (local time).
    static int64_t addPeriod(int64_t ms, int years, int months, int days);
};
