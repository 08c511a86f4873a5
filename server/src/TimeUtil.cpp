/*
 * Converts between epoch milliseconds and local calendar time through the C library, passing
 * through a broken-down tm whenever calendar fields matter.
 */
#include "TimeUtil.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <regex>

namespace {

std::tm localTm(int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return tm;
}

// The buffer fits the longest pattern used here, 19 characters for date and time.
std::string format(int64_t ms, const char* pattern) {
    std::tm tm = localTm(ms);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, pattern, &tm);
    return buffer;
}

}  // namespace

int64_t TimeUtil::nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string TimeUtil::dateTimeText(int64_t ms) {
    return format(ms, "%Y-%m-%d %H:%M:%S");
}

std::string TimeUtil::dateText(int64_t ms) {
    return format(ms, "%Y-%m-%d");
}

std::optional<int64_t> TimeUtil::parseDate(const std::string& text) {
    static const std::regex pattern(R"((\d{4})-(\d{2})-(\d{2}))");
    std::smatch match;
    if (!std::regex_match(text, match, pattern)) return std::nullopt;
    std::tm tm{};
    tm.tm_year = std::stoi(match[1]) - 1900;
    tm.tm_mon = std::stoi(match[2]) - 1;
    tm.tm_mday = std::stoi(match[3]);
    // -1 lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    // Kept aside because mktime rewrites the fields it is given.
    const int month = tm.tm_mon;
    const int day = tm.tm_mday;
    std::time_t seconds = std::mktime(&tm);
    // mktime normalises 2024-02-31 into March; such a text is not a date.
    if (seconds == -1 || tm.tm_mon != month || tm.tm_mday != day) return std::nullopt;
    return static_cast<int64_t>(seconds) * 1000;
}

// mktime carries overflowing fields onward: 2024-01-31 plus one month becomes February 31 and ends
// up as March 2. The milliseconds, which tm cannot hold, are added back at the end.
int64_t TimeUtil::addPeriod(int64_t ms, int years, int months, int days) {
    std::tm tm = localTm(ms);
    tm.tm_year += years;
    tm.tm_mon += months;
    tm.tm_mday += days;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm)) * 1000 + ms % 1000;
}
