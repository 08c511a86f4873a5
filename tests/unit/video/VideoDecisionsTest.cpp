/*
 * Checks small decisions of the video page that need no running page: cutting episodes into
 * groups, captions, lock tags, what a tap on an episode leads to, and clock text. Each test calls
 * static functions with plain values and compares the answer, mostly from a table whose case is
 * printed on failure. No state is shared, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "EpisodeGroupItemView.h"
#include "EpisodeUnlock.h"
#include "PlayerClock.h"
#include "VideoWidget.h"

namespace {

// The last group ends at the real count, not at a multiple of 30: 75 gives 1-30, 31-60 and 61-75.
// A single episode left over still gets a range with both ends, 31-31, and no episodes give no
// labels.
TEST(VideoWidgetTest, EpisodesAreCutIntoGroupsOfThirtyWithTheirLabels) {
    const struct {
        int count;
        QStringList labels;
    } cases[] = {
        {75, {"1-30", "31-60", "61-75"}},
        {31, {"1-30", "31-31"}},
        {30, {"1-30"}},
        {76, {"1-30", "31-60", "61-76"}},
        {1, {"1-1"}},
        {0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(VideoWidget::titlesList(c.count, 30), c.labels) << c.count;
    // The groups hold episode numbers counted from 1, so the third one runs from 61 to 75 and has
    // 15 entries.
    const QList<QList<int>> groups = VideoWidget::titleViewList(75, 30);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[2].first(), 61);
    EXPECT_EQ(groups[2].last(), 75);
    EXPECT_EQ(groups[2].size(), 15);
}

// A size of 0 or less cannot cut a list, so it is refused with an exception. Reaching FAIL() means
// nothing was thrown, and an exception of another type would get past this catch and fail the test
// as well.
TEST(VideoWidgetTest, AGroupSizeOfZeroOrLessFails) {
    for (int size : {0, -1}) {
        try {
            VideoWidget::titleViewList(10, size);
            FAIL() << size;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "groupSize must be positive");
        }
    }
}

TEST(VideoWidgetTest, TheControlsTitleCountsThePositionNotTheSortId) {
    PlayletInfoData detail;
    EXPECT_EQ(VideoWidget::playerTitle(std::nullopt, 0), "");
    EXPECT_EQ(VideoWidget::playerTitle(detail, 0), "");
    detail.title = QStringLiteral("夜雨");
    // The second argument counts from 0, so 4 reads as episode 5. Without a detail or a title the
    // result is empty, with no episode number on its own.
    EXPECT_EQ(VideoWidget::playerTitle(detail, 4), "夜雨 第5集");
    EXPECT_EQ(VideoWidget::memberTipCaption(true), "已是会员，看精彩视频");
    EXPECT_EQ(VideoWidget::memberTipCaption(false), "开通VIP会员免费看");
}

// Modes 1 and 2 show the coin tag and mode 3 the VIP tag. Mode 0 shows none even on a locked
// episode, and an open episode has none in mode 3.
TEST(EpisodeGroupItemViewTest, LockTagFollowsChargeModeAndNeverShowsOnTheCurrentTile) {
    PlayletInfoVideos locked;
    locked.isLock = true;
    PlayletInfoVideos open;
    open.isLock = false;
    const struct {
        const PlayletInfoVideos* video;
        bool isCurrent;
        qint64 chargeMode;
        const char* tag;
    } cases[] = {
        {&locked, false, 1, "icon_coin_tag"},
        {&locked, false, 2, "icon_coin_tag"},
        {&locked, false, 3, "icon_vip_tag"},
        {&locked, false, 0, ""},
        {&locked, true, 1, ""},
        {&open, false, 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EpisodeGroupItemView::lockTag(*c.video, c.isCurrent, c.chargeMode), c.tag)
            << c.chargeMode << c.isCurrent;
}

// The order of the questions matters: an unlocked episode plays without a login, a locked one asks
// for the login before coins count, and VIP plays before the mode is looked at. Only then can
// auto-unlock buy, and it needs enough coins and mode 1 or 2.
TEST(EpisodeUnlockTest, DecisionTable) {
    using A = EpisodeUnlock::Action;
    const struct {
        const char* name;
        bool isLock, isLogin, isVip, autoUnlock;
        qint64 chargeMode;
        bool coinEnough;
        A action;
    } cases[] = {
        {"not locked, signed out", false, false, false, false, 1, false, A::Play},
        {"locked, signed out", true, false, false, true, 1, true, A::Login},
        {"locked, VIP", true, true, true, false, 3, false, A::Play},
        {"auto-unlock with enough coins, mode 1", true, true, false, true, 1, true, A::Purchase},
        {"auto-unlock with enough coins, mode 2", true, true, false, true, 2, true, A::Purchase},
        {"mode 3 never buys by itself", true, true, false, true, 3, true, A::LockDialog},
        {"not enough coins", true, true, false, true, 1, false, A::LockDialog},
        {"auto-unlock off", true, true, false, false, 1, true, A::LockDialog},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            EpisodeUnlock::decide(c.isLock, c.isLogin, c.isVip, c.autoUnlock, c.chargeMode, c.coinEnough),
            c.action)
            << c.name;
    }
}

}  // namespace

namespace {

// Fractions are cut, not rounded, so 59.9 stays at 00:59. 3661.5 is one hour, one minute and one
// second, and the hour is not padded. Negative, NaN and infinite input read 00:00, so a player
// with no usable time still gives a clock.
TEST(PlayerClockTest, MinutesUnderAnHourAndHoursFromAnHourOn) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},    {59.9, "00:59"},         {60, "01:00"},       {307, "05:07"},
        {3599, "59:59"}, {3600, "1:00:00"},       {3661.5, "1:01:01"}, {36000, "10:00:00"},
        {-3, "00:00"},   {std::nan(""), "00:00"}, {INFINITY, "00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlayerClock::text(c.seconds), c.text) << c.seconds;
}

}  // namespace
