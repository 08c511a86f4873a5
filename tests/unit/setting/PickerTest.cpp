#include <gtest/gtest.h>

#include <QDateTime>
#include <QSignalSpy>
#include <QTimeZone>
#include <ctime>

#include "PickerHost.h"
#include "PickerUtil.h"

namespace {

const QDate latest(2026, 12, 15);

struct ClampCase {
    int year, month, day;
    QDate expected;
};

TEST(PickerRules, DaysAreClampedToTheirMonthAndNothingPassesTheLatestDate) {
    const ClampCase cases[] = {
        {1990, 3, 7, QDate(1990, 3, 7)},     {2023, 2, 30, QDate(2023, 2, 28)},  // common year
        {2024, 2, 30, QDate(2024, 2, 29)},                                       // leap year
        {2000, 2, 29, QDate(2000, 2, 29)},                                       // divisible by 400: leap
        {1900, 2, 29, QDate(1900, 2, 28)},                                       // divisible by 100: not leap
        {1999, 4, 31, QDate(1999, 4, 30)},                                       // 30-day month
        {1999, 12, 31, QDate(1999, 12, 31)}, {1899, 6, 1, QDate(1900, 6, 1)},    // before the first year
        {2027, 1, 1, QDate(2026, 1, 1)},                                         // a future year
        {2027, 12, 31, QDate(2026, 12, 15)},  // a future year, past the latest month and day
        {2026, 12, 31, QDate(2026, 12, 15)},  // later this month
        {2026, 13, 1, QDate(2026, 12, 1)},   {2026, 0, 0, QDate(2026, 1, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PickerUtil::clamp(c.year, c.month, c.day, latest), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
    }
    EXPECT_EQ(PickerUtil::monthCount(2025, latest), 12);
    EXPECT_EQ(PickerUtil::monthCount(2026, latest), 12);
    EXPECT_EQ(PickerUtil::monthCount(2026, QDate(2026, 3, 5)), 3);
    EXPECT_EQ(PickerUtil::dayCount(2026, 2, QDate(2026, 3, 5)), 28);
    EXPECT_EQ(PickerUtil::dayCount(2026, 3, QDate(2026, 3, 5)), 5);
}

TEST(PickerRules, DatesAreWrittenWithLeadingZeros) {
    EXPECT_EQ(PickerUtil::dateText(QDate(1990, 3, 7)), "1990-03-07");
    EXPECT_EQ(PickerUtil::dateText(QDate()), "");
}

// Runs the check in a time zone of the process, then restores the zone.
template <class Check>
void inTimeZone(const char* zone, Check check) {
    const QByteArray saved = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    tzset();
    check();
    if (had)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

TEST(PickerRules, LocalMidnightIsTheFirstMomentOfTheDayEvenWhenDaylightSavingSkipsIt) {
    inTimeZone("Asia/Shanghai", [] {
        // 1990-03-07 00:00 at UTC+8.
        EXPECT_EQ(PickerUtil::localMidnight(QDate(1990, 3, 7)), 636739200000);
    });
    inTimeZone("America/Sao_Paulo", [] {
        // Clocks went from 00:00 to 01:00 on 4 November 2018: the day began at 01:00 (-02:00).
        const qint64 start = PickerUtil::localMidnight(QDate(2018, 11, 4));
        EXPECT_EQ(start, QDateTime(QDate(2018, 11, 4), QTime(3, 0), QTimeZone::utc()).toMSecsSinceEpoch());
        // The day before still began at 00:00 (-03:00).
        EXPECT_EQ(PickerUtil::localMidnight(QDate(2018, 11, 3)),
                  QDateTime(QDate(2018, 11, 3), QTime(3, 0), QTimeZone::utc()).toMSecsSinceEpoch());
        // Back to the date in local time, whole milliseconds.
        EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(start).date(), QDate(2018, 11, 4));
        EXPECT_EQ(start % 1000, 0);
    });
}

class PickerHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.today = [] { return latest; };
    }
    void TearDown() override {
        host.cancel();
        host.today = [] { return QDate::currentDate(); };
    }
    PickerHost& host = PickerHost::instance();
};

TEST_F(PickerHostTest, TheDatePickerKeepsItsWheelsValidAndHandsOverTheConfirmedDate) {
    std::optional<QDate> chosen;
    PickerUtil::datePicker([&](QDate date) { chosen = date; }, QDate(2030, 12, 25));
    EXPECT_EQ(host.kind(), PickerHost::Kind::Date);
    EXPECT_EQ(QDate(host.year(), host.month(), host.day()), latest);  // a future start is pulled back
    EXPECT_EQ(host.yearCount(), 2026 - 1900 + 1);

    host.setDate(2024, 2, 29);
    EXPECT_EQ(host.dayCount(), 29);
    QSignalSpy changed(&host, &PickerHost::dateChanged);
    host.setDate(2023, 2, 29);  // the year wheel moves to a common year: the day follows
    EXPECT_EQ(host.day(), 28);
    host.setDate(2023, 2, 31);  // a dimmed day: pulled back, and told so that the wheel returns
    EXPECT_EQ(host.day(), 28);
    EXPECT_EQ(changed.count(), 2);

    host.confirm();
    EXPECT_EQ(chosen, QDate(2023, 2, 28));
    EXPECT_EQ(host.kind(), PickerHost::Kind::None);
}

TEST_F(PickerHostTest, ACancelledOrReplacedPickerHandsOverNothing) {
    int calls = 0;
    PickerUtil::datePicker([&](QDate) { ++calls; }, QDate(1986, 1, 1));
    host.cancel();
    host.confirm();
    PickerUtil::datePicker([&](QDate) { ++calls; }, QDate(1986, 1, 1));
    PickerUtil::areaPicker([&](const AreaPick&) {}, std::nullopt);  // replaces the date picker
    EXPECT_EQ(host.kind(), PickerHost::Kind::Area);
    host.confirm();
    EXPECT_EQ(calls, 0);
}

TEST_F(PickerHostTest, TheAreaPickerStartsAtTheCurrentDistrictAndFollowsTheProvinceAndCity) {
    std::optional<AreaPick> chosen;
    PickerUtil::areaPicker([&](const AreaPick& pick) { chosen = pick; }, 110108);  // 海淀区
    EXPECT_EQ(host.provinces()->data(host.provinces()->index(host.provinceIndex()), AreaListModel::NameRole),
              "北京市");
    EXPECT_EQ(host.districts()->regions()[host.districtIndex()].name, "海淀区");

    // Another province: its cities, the first city's districts, both wheels back at the top.
    const auto& provinces = host.provinces()->regions();
    const int guangdong = int(std::find_if(provinces.begin(), provinces.end(),
                                           [](const AreaNode& p) { return p.name == "广东省"; }) -
                              provinces.begin());
    host.setArea(guangdong, 0, 0);
    EXPECT_EQ(host.cities()->regions(), provinces[guangdong].children);
    EXPECT_EQ(host.districts()->regions(), provinces[guangdong].children[0].children);
    host.setArea(guangdong, 1, 2);
    EXPECT_EQ(host.districts()->regions(), provinces[guangdong].children[1].children);
    // Out-of-range rows are brought back into the lists.
    host.setArea(guangdong, 1, 10000);
    EXPECT_EQ(host.districtIndex(), host.districts()->rowCount() - 1);
    host.setArea(guangdong, 1, 2);

    host.confirm();
    ASSERT_TRUE(chosen);
    const AreaNode& city = provinces[guangdong].children[1];
    EXPECT_EQ(chosen->province, "广东省");
    EXPECT_EQ(chosen->city, city.name);
    EXPECT_EQ(chosen->district, city.children[2].name);
    EXPECT_EQ(chosen->code, city.children[2].code);

    // An unknown code starts at the first region.
    PickerUtil::areaPicker([](const AreaPick&) {}, 999999);
    EXPECT_EQ(host.provinceIndex(), 0);
    EXPECT_EQ(host.cityIndex(), 0);
    EXPECT_EQ(host.districtIndex(), 0);
}

}  // namespace
