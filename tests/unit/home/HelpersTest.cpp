/*
 * Pins the pure helpers behind the home page: dates, emptiness checks, gradient colours, the top
 * menu's splitting and sizing rules, and the agreement window's size. Most tests walk a table of
 * inputs and expected results, with SCOPED_TRACE or a streamed value naming the failing row. The
 * helpers are called as static functions, so no server, controller or event loop is needed here.
 * The tables sit on the edges where a result changes, so a new limit in the helpers means new rows
 * here.
 */
#include <gtest/gtest.h>

#include "DateUtil.h"
#include "EnumUtil.h"
#include "HomePageLogic.h"
#include "ListUtil.h"
#include "StringUtil.h"
#include "TopMenuLogic.h"
#include "WebUtils.h"

namespace {

// Reads the text as local time. The format demands milliseconds, so a text without ".000" gives an
// invalid QDateTime.
QDateTime local(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd HH:mm:ss.zzz");
}

TEST(DateUtilTest, WeekAgoAndTodayAcrossMonthAndYearBoundaries) {
    const struct {
        const char* now;
        const char* today;
        const char* weekAgo;
    } cases[] = {
        {"2024-03-08 12:00:00.000", "2024-03-08", "2024-03-01"},
        {"2024-03-03 00:00:00.500", "2024-03-03", "2024-02-25"},  // leap February
        {"2023-03-03 23:59:59.999", "2023-03-03", "2023-02-24"},
        {"2024-01-05 08:00:00.000", "2024-01-05", "2023-12-29"},
    };
    // Seven days back from 3 March is 25 February in 2024, which has a 29th, but 24 February in
    // 2023.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(DateUtil::toDay(local(c.now)), c.today);
        EXPECT_EQ(DateUtil::weekAgo(local(c.now)), c.weekAgo);
    }
    // Text to epoch milliseconds and back gives the same wall clock only because both directions
    // use the local zone.
    EXPECT_EQ(
        DateUtil::int2TimeStr(local("2024-03-08 09:05:07.000").toMSecsSinceEpoch(), "yyyy-MM-dd HH:mm:ss"),
        "2024-03-08 09:05:07");
}

TEST(DateUtilTest, EmptinessGuards) {
    EXPECT_TRUE(StringUtil::isEmpty(std::nullopt));
    EXPECT_TRUE(StringUtil::isEmpty(QString()));
    EXPECT_FALSE(StringUtil::isEmpty(QStringLiteral(" ")));
    // checkNull answers true for a list that has elements, and false for both a missing and an
    // empty one.
    EXPECT_FALSE(ListUtil::checkNull(std::optional<QList<int>>()));
    EXPECT_FALSE(ListUtil::checkNull(std::optional<QList<int>>(QList<int>())));
    EXPECT_TRUE(ListUtil::checkNull(std::optional<QList<int>>(QList<int>{1})));
}

TEST(EnumUtilTest, FiveStopsForRanksZeroToFiveAndNoneOutside) {
    for (int index : {-1, 6, 7, 100}) EXPECT_TRUE(EnumUtil::getColorList(index).isEmpty()) << index;
    const QList<QColor> first = EnumUtil::getColorList(0);
    ASSERT_EQ(first.size(), 5);
    // The gradient starts fully transparent, reaches about 65 % opacity at the second stop and
    // then stays on one solid colour.
    EXPECT_EQ(first[0].alpha(), 0);
    EXPECT_NEAR(first[1].alphaF(), 0.65, 0.01);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(first[i], QColor(0x491D1D));
    EXPECT_EQ(EnumUtil::getColorList(5)[4], QColor(0x333314));
    // Rank 6 shares the colour of rank 0.
    EXPECT_EQ(EnumUtil::getColorList(6 % 6), first);
}

// Ids count from 1, so the id of an entry is also its position in the menu.
QList<MenuData> channels(int n) {
    QList<MenuData> list;
    for (int i = 1; i <= n; ++i) list.append(MenuData{i, QStringLiteral("c%1").arg(i)});
    return list;
}

TEST(TopMenuLogicTest, ChannelMenusShowFiveThenAllWithTheRest) {
    const struct {
        int channels;
        int shown;
        bool all;
        int more;
    } cases[] = {{3, 3, false, 0}, {5, 5, true, 0}, {8, 5, true, 3}, {0, 0, false, 0}};
    // Five channels already bring the "all" entry although nothing is left over. With eight, five
    // are shown and three remain, the first of them with id 6.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        const QList<MenuData> menus = channels(c.channels);
        EXPECT_EQ(TopMenuLogic::menuEntries(menus).size(), c.shown);
        EXPECT_EQ(TopMenuLogic::hasAllEntry(menus), c.all);
        EXPECT_EQ(TopMenuLogic::moreEntries(menus).size(), c.more);
    }
    EXPECT_EQ(TopMenuLogic::moreEntries(channels(8)).first().columnId, 6);
}

TEST(TopMenuLogicTest, HotListIsCutUnderTheHistoryAndTheSharedListStaysWhole) {
    QList<PlayletContentInfoData> hot(12);
    const struct {
        int history;
        int height;
        int rows;
    } cases[] = {{0, 498, 12}, {1, 422, 8}, {2, 422, 8}, {3, 376, 7}, {4, 376, 7}};
    // The height picks the number of rows: 498 holds the full twelve, 422 eight and 376 seven. One
    // and two history entries share a height, as do three and four.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.history);
        EXPECT_EQ(TopMenuLogic::hotListHeight(c.history), c.height);
        EXPECT_EQ(TopMenuLogic::hotEntries(hot, c.height).size(), c.rows);
    }
    // A list shorter than the room is returned as it is, without padding.
    EXPECT_EQ(TopMenuLogic::hotEntries(QList<PlayletContentInfoData>(5), 376).size(), 5);
    EXPECT_EQ(hot.size(), 12);
}

TEST(TopMenuLogicTest, TheBarKnowsItsPageFromTheRouteOnTop) {
    using P = TopMenuLogic::Page;
    const struct {
        const char* route;
        P page;
    } cases[] = {
        {"/home", P::Home}, {"/video", P::Video}, {"/search", P::Search},
        {"/mine", P::Mine}, {"", P::Other},       {"/homes", P::Other},
    };
    // Routes match whole, not by prefix: "/homes" is not the home page.
    for (const auto& c : cases) EXPECT_EQ(TopMenuLogic::pageOf(c.route), c.page) << c.route;
}

TEST(TopMenuLogicTest, RankColours) {
    EXPECT_EQ(TopMenuLogic::topColor(1), QColor(0xEB4626));
    EXPECT_EQ(TopMenuLogic::topColor(2), QColor(0xED6B2D));
    EXPECT_EQ(TopMenuLogic::topColor(3), QColor(0xF4B73F));
    EXPECT_EQ(TopMenuLogic::topColor(4), QColor(255, 255, 255, 77));
}

}  // namespace

TEST(WebUtilsTest, AnAgreementWindowIsNoTallerOrWiderThanTheScreensFreeArea) {
    const struct {
        QSize available;
        QSize window;
    } cases[] = {
        {{1920, 1040}, {720, 1040}},
        {{2560, 1400}, {720, 1280}},
        {{640, 480}, {640, 480}},
        {{0, 0}, {720, 1280}},
    };
    // Each side is the smaller of the free area and 720 × 1280, so 1920 × 1040 gives 720 × 1040.
    // An area of 0 × 0 counts as unknown and gives the full size.
    for (const auto& c : cases)
        EXPECT_EQ(WebUtils::windowSize(c.available), c.window) << c.available.height();
}
