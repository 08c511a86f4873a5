/*
 * Tables of cases for the rules around playback: whether the next episode follows by itself and
 * when its address is fetched early, where an episode resumes, what is said about the time left,
 * and when a break is due. The rules get positions, lengths and times as plain arguments, so the
 * edges can be hit exactly without waiting or playing anything. The position store is tested
 * through a real file in a temporary directory, with reload() in the place of a restart.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "BreakRule.h"
#include "DramaTimeLeft.h"
#include "NextEpisodeRule.h"
#include "PlayPositionStore.h"
#include "ResumeRule.h"

namespace {

// One episode per value with nothing but the lock flag set; nullopt leaves the flag absent, which
// the rule treats as not locked.
QList<PlayletInfoVideos> episodes(std::initializer_list<std::optional<bool>> locks) {
    QList<PlayletInfoVideos> videos;
    for (const auto& lock : locks) {
        PlayletInfoVideos video;
        video.isLock = lock;
        videos.append(video);
    }
    return videos;
}

TEST(NextEpisodeRuleTest, OnlyANextEpisodeThatPlaysWithoutAskingQualifies) {
    // The flag that counts is that of the episode at index + 1. In the bought case the third
    // episode is locked, yet from index 0 only the second matters. A locked next one needs sign-in
    // and VIP together. Index -1 needs a check of its own, because -1 + 1 = 0 would point at a
    // real episode.
    const struct {
        const char* name;
        QList<PlayletInfoVideos> videos;
        int index;
        bool continuousPlay, isLogin, isVip;
        bool expected;
    } cases[] = {
        {"free next", episodes({false, false}), 0, true, false, false, true},
        {"lock flag absent", episodes({false, std::nullopt}), 0, true, false, false, true},
        {"bought next (unlocked by the server)", episodes({false, false, true}), 0, true, true, false, true},
        {"locked next, VIP", episodes({false, true}), 0, true, true, true, true},
        {"locked next, signed in", episodes({false, true}), 0, true, true, false, false},
        {"locked next, signed out", episodes({false, true}), 0, true, false, false, false},
        {"VIP flag without sign-in", episodes({false, true}), 0, true, false, true, false},
        {"last episode", episodes({false, false}), 1, true, true, true, false},
        {"continuous play off", episodes({false, false}), 0, false, true, true, false},
        {"index outside", episodes({false, false}), -1, true, true, true, false},
        {"empty list", {}, 0, true, true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            NextEpisodeRule::playsWithoutAsking(c.videos, c.index, c.continuousPlay, c.isLogin, c.isVip),
            c.expected)
            << c.name;
    }
}

TEST(NextEpisodeRuleTest, TheNextAddressIsFetchedEarlyOnlyInTheLastSecondsOfAnEpisodeThatPlaysOn) {
    // Sixty seconds left is the edge: 120 - 60 = 60 fetches, 120 - 59 = 61 does not. A length of 0
    // means unknown and has to be ruled out first, since 0 - 50 would otherwise look like the last
    // seconds. The conditions for playing on hold here as well, so an episode that would not start
    // by itself is not fetched.
    const struct {
        const char* name;
        QList<PlayletInfoVideos> videos;
        bool continuousPlay, isLogin, isVip;
        qint64 position, duration;
        bool expected;
    } cases[] = {
        {"free next, 60 s left", episodes({false, false}), true, false, false, 60, 120, true},
        {"a one-minute episode from its start", episodes({false, false}), true, false, false, 0, 60, true},
        {"free next, last second", episodes({false, false}), true, false, false, 60, 60, true},
        {"VIP, locked next", episodes({false, true}), true, true, true, 50, 60, true},
        {"bought next (unlocked by the server)", episodes({false, false, true}), true, true, false, 50, 60,
         true},
        {"clip shorter than the window", episodes({false, false}), true, false, false, 0, 4, true},
        {"61 s left", episodes({false, false}), true, false, false, 59, 120, false},
        {"length unknown", episodes({false, false}), true, false, false, 50, 0, false},
        {"locked next, signed in", episodes({false, true}), true, true, false, 50, 60, false},
        {"locked next, signed out", episodes({false, true}), true, false, false, 50, 60, false},
        {"last episode", episodes({false}), true, true, true, 50, 60, false},
        {"continuous play off", episodes({false, false}), false, true, true, 50, 60, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NextEpisodeRule::prefetchNow(c.videos, 0, c.continuousPlay, c.isLogin, c.isVip, c.position,
                                               c.duration),
                  c.expected)
            << c.name;
    }
}

TEST(ResumeRuleTest, StartsThreeSecondsBackOrMovesOnNearTheEnd) {
    using S = ResumeRule::Start;
    using E = PlayPositionStore::Entry;
    // Resuming goes three seconds back, 50 to 47, and a stored 3 leaves nothing to resume. Five
    // seconds or less to the end moves on: 120 - 115 = 5 does, 120 - 114 = 6 does not. The end is
    // judged before the beginning, as 2 of 4 seconds gives NextEpisode although 2 is also within
    // the first three. A duration of 0 skips the end check.
    const struct {
        const char* name;
        std::optional<E> stored;
        bool nextPlayable;
        S start;
        qint64 seconds;
    } cases[] = {
        {"unknown episode", std::nullopt, true, S::FromZero, 0},
        {"half watched", E{1, 50, 120}, true, S::Resume, 47},
        {"duration unknown", E{1, 50, 0}, true, S::Resume, 47},
        {"within the first seconds", E{1, 3, 120}, true, S::FromZero, 0},
        {"just before the last five seconds", E{1, 114, 120}, true, S::Resume, 111},
        {"within the last five seconds", E{1, 115, 120}, true, S::NextEpisode, 0},
        {"at the end", E{1, 120, 120}, true, S::NextEpisode, 0},
        {"near the end, nothing plays next", E{1, 118, 120}, false, S::FromZero, 0},
        {"shorter than the margin", E{1, 2, 4}, true, S::NextEpisode, 0},
    };
    for (const auto& c : cases) {
        const ResumeRule::Decision decision = ResumeRule::decide(c.stored, c.nextPlayable);
        EXPECT_EQ(decision.start, c.start) << c.name;
        EXPECT_EQ(decision.seconds, c.seconds) << c.name;
    }
    EXPECT_EQ(ResumeRule::hintText(47), "从 00:47 继续播放");
    // Minutes are not folded into hours: 3665 seconds read as 61:05.
    EXPECT_EQ(ResumeRule::hintText(61 * 60 + 5), "从 61:05 继续播放");
}

class PlayPositionStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path has to be set before reload(), which reads from it. The store is one instance
        // for the whole run, so the reload also replaces what an earlier test left in memory.
        PlayPositionStore::storePath = dir.filePath("positions.ini");
        store().reload();
    }
    void TearDown() override {
        PlayPositionStore::storePath.clear();
        store().reload();
    }
    static PlayPositionStore& store() { return PlayPositionStore::instance(); }
    void writeRaw(const QString& text) {
        // The settings object writes its changes when it goes out of scope at the end of this
        // method, so the file is complete before a test calls reload().
        QSettings settings(PlayPositionStore::storePath, QSettings::IniFormat);
        settings.setValue(PlayPositionStore::key, text);
    }

    QTemporaryDir dir;
};

TEST_F(PlayPositionStoreTest, AFullStoreKeepsTheNewestAndSurvivesARestart) {
    // Five more than fit, with the position equal to the id, so that a mixed-up entry would show
    // in the checks on seconds.
    for (qint64 id = 1; id <= PlayPositionStore::capacity + 5; ++id) store().record(id, id, 100);
    // Seeing an old episode again makes it the newest.
    store().record(10, 77, 100);
    store().save();
    // Replaces the entries in memory by those in the file, so the checks below see what save()
    // wrote, including the order.
    store().reload();
    ASSERT_EQ(store().entries().size(), PlayPositionStore::capacity);
    EXPECT_EQ(store().entries().first().videoId, 10);
    EXPECT_EQ(store().find(10)->seconds, 77);
    EXPECT_EQ(store().find(PlayPositionStore::capacity + 5)->seconds, PlayPositionStore::capacity + 5);
    // The oldest went: 1 … 5.
    for (qint64 id : {1, 5}) EXPECT_FALSE(store().find(id)) << id;
    EXPECT_TRUE(store().find(6));
}

TEST_F(PlayPositionStoreTest, DamagedFileContentIsSkippedNotTrusted) {
    // Each text fails at another point: no JSON, an object instead of a list, an entry of two
    // numbers, an id of 0, a negative position, and an entry that is no list.
    for (const char* text : {"not json", "{}", "[[1,2]]", "[[0,5,9]]", "[[3,-1,9]]", "[\"x\"]"}) {
        writeRaw(QString::fromLatin1(text));
        store().reload();
        EXPECT_TRUE(store().entries().isEmpty()) << text;
    }
    writeRaw(QStringLiteral("[[4,20,60],\"junk\",[4,30,60],[5,7,0]]"));
    store().reload();
    // One bad entry does not cost its neighbours: the text and the second 4 drop out, 4 and 5
    // stay. A duration of 0 is accepted, as it stands for unknown.
    ASSERT_EQ(store().entries().size(), 2);
    // The first (newest) of duplicate entries wins.
    EXPECT_EQ(store().find(4)->seconds, 20);
    EXPECT_EQ(store().find(5)->duration, 0);
}

TEST(DramaTimeLeftTest, CountsTheEpisodesAfterThisOneAndTheMinutesToTheEnd) {
    // What is left of this episode plus the full lengths after it, rounded to the nearest minute:
    // at 30 of the second of four, 30 + 60 + 60 = 150 seconds, 2.5 minutes, reads as 3. An unknown
    // length, 0, counts as the mean of the known: {90, 0, 0, 30} has a mean of 60 and a sum of
    // 240, so 4 minutes. The position is kept within the episode: 100 of 60 leaves 0 of it, and
    // -30 counts as 0.
    const struct {
        const char* name;
        QList<qint64> lengths;
        int index;
        qint64 position;
        const char* text;
    } cases[] = {
        {"all known, from the start", {60, 60, 60, 60}, 0, 0, "还剩 3 集 · 约 4 分钟"},
        {"half a minute rounds up", {60, 60, 60, 60}, 1, 30, "还剩 2 集 · 约 3 分钟"},
        {"just under half a minute rounds down", {60, 60, 60}, 1, 31, "还剩 1 集 · 约 1 分钟"},
        {"the last episode", {60, 60}, 1, 20, "最后一集 · 约 1 分钟"},
        {"the last seconds", {60, 60}, 1, 50, "最后一集 · 不到 1 分钟"},
        {"unknown lengths count as the mean of the known", {90, 0, 0, 30}, 0, 0, "还剩 3 集 · 约 4 分钟"},
        {"the episode on screen unknown too", {0, 120, 120}, 0, 30, "还剩 2 集 · 约 6 分钟"},
        {"no length known: the count only", {0, 0, 0}, 1, 10, "还剩 1 集"},
        {"no length known, last episode", {0, 0}, 1, 10, "最后一集"},
        {"a position past the length", {60, 60}, 0, 100, "还剩 1 集 · 约 1 分钟"},
        {"a negative position", {60, 60}, 0, -30, "还剩 1 集 · 约 2 分钟"},
        {"index before the list", {60, 60}, -1, 0, ""},
        {"index past the list", {60, 60}, 2, 0, ""},
        {"no episodes", {}, 0, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DramaTimeLeft::text(c.lengths, c.index, c.position), QString::fromUtf8(c.text)) << c.name;
    }
    // With no length known there is no mean to fill in, so there is no time at all, while text()
    // still gives the count.
    EXPECT_EQ(DramaTimeLeft::seconds({0, 0}, 0, 0), std::nullopt);
    // The mean of 100 and 50 is 75 for the unknown third; 50 - 20 = 30 is left of the second.
    EXPECT_EQ(DramaTimeLeft::seconds({100, 50, 0}, 1, 20), 30 + 75);
}

// Steps: the player seen playing (p) or not (s) at a time, or the viewer going on (g); a minute lasts
// 1000 ms, so a break is a pause of 5000 ms.
TEST(BreakRuleTest, CountsPlayWithoutABreakAndIsDueOnceItReachesTheInterval) {
    struct Step {
        char what;
        qint64 at;
    };
    // Stretches of play add up across short pauses: 20000 before the pause and 10000 from 24999 on
    // reach 30000 at 34999. A pause of exactly 5000 already clears the count, so play from 30000
    // is due at 60000. A count that was reached stays due while paused, however long, and is
    // cleared only when play begins again. Being told of play twice must not start the stretch
    // anew.
    const struct {
        const char* name;
        int interval;
        QList<Step> steps;
        qint64 checkAt;
        bool due;
    } cases[] = {
        {"just under the interval", 30, {{'p', 0}}, 29999, false},
        {"at the interval", 30, {{'p', 0}}, 30000, true},
        {"off", 0, {{'p', 0}}, 100000, false},
        {"a short pause adds nothing", 30, {{'p', 0}, {'s', 20000}, {'p', 24000}}, 33999, false},
        {"a short pause takes nothing away", 30, {{'p', 0}, {'s', 20000}, {'p', 24999}}, 34999, true},
        {"a pause of five minutes is a break", 30, {{'p', 0}, {'s', 25000}, {'p', 30000}}, 59999, false},
        {"after the break the count runs again", 30, {{'p', 0}, {'s', 25000}, {'p', 30000}}, 60000, true},
        {"still paused at the boundary", 30, {{'p', 0}, {'s', 30000}}, 100000, true},
        {"playing again after a long pause", 30, {{'p', 0}, {'s', 30000}, {'p', 100000}}, 100000, false},
        {"said again while playing", 30, {{'p', 0}, {'p', 10000}, {'p', 20000}}, 30000, true},
        {"going on starts again", 30, {{'p', 0}, {'g', 30000}}, 59999, false},
        {"going on, then the interval again", 30, {{'p', 0}, {'g', 30000}}, 60000, true},
        {"going on while paused", 30, {{'p', 0}, {'s', 31000}, {'g', 32000}, {'p', 33000}}, 62999, false},
        {"the longest interval", 90, {{'p', 0}, {'s', 60000}, {'p', 61000}}, 91000, true},
    };
    for (const auto& c : cases) {
        // A fresh rule for each case, since the count carries over from step to step; the interval
        // is set before the first step.
        BreakRule rule(1000);
        rule.setIntervalMinutes(c.interval);
        for (const Step& step : c.steps) {
            if (step.what == 'g') {
                rule.restart(step.at);
            } else {
                rule.observe(step.what == 'p', step.at);
            }
        }
        EXPECT_EQ(rule.dueAt(c.checkAt), c.due) << c.name;
    }
    EXPECT_EQ(BreakRule::message(30), QStringLiteral("已连续观看 30 分钟，\n起身活动一下，让眼睛歇一歇吧"));
}

}  // namespace
