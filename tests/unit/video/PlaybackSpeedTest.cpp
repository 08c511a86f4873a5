/*
 * Checks the fixed playback speeds from 0.75 to 3 and the ways a speed is chosen: stepping, the
 * menu, a rate set from the desktop over MPRIS, and the value stored on disk. Out of range or
 * broken numbers come in at each of these entries, and the tests pin down which step they end at.
 * The press gesture that tells a tap from a hold is tested here too, with its timer driven by
 * hand.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <limits>

#include "HoldGesture.h"
#include "MediaSession.h"
#include "MprisPlayerAdaptor.h"
#include "PlaybackSpeed.h"
#include "PlayerPreferences.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(PlaybackSpeedTest, SpeedsComeToTheNearestStepAndStepWithinTheEnds) {
    // Stepping starts from the nearest step, not from the value given: 2.5 lies halfway, comes to
    // 2, and so goes to 3 or 1.5. At the ends it stays put. Infinity and NaN fall back to 1, while
    // a merely large number such as 100 comes to 3.
    const struct {
        double speed;
        double nearest, faster, slower;
    } cases[] = {
        {1, 1, 1.25, 0.75},   {0.75, 0.75, 1, 0.75},  {3, 3, 3, 2},          {2, 2, 3, 1.5},
        {1.1, 1, 1.25, 0.75}, {1.125, 1, 1.25, 0.75},  // halfway: the slower one
        {2.5, 2, 3, 1.5},     {1.4, 1.5, 2, 1.25},    {0, 0.75, 1, 0.75},    {-2, 0.75, 1, 0.75},
        {100, 3, 3, 2},       {inf, 1, 1.25, 0.75},   {-inf, 1, 1.25, 0.75}, {nan, 1, 1.25, 0.75},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaybackSpeed::nearest(c.speed), c.nearest) << c.speed;
        EXPECT_EQ(PlaybackSpeed::faster(c.speed), c.faster) << c.speed;
        EXPECT_EQ(PlaybackSpeed::slower(c.speed), c.slower) << c.speed;
    }
}

TEST(PlaybackSpeedTest, TheButtonNamesTheChosenSpeedAndTheMenuListsTheFastestFirst) {
    // Normal speed shows the button's general name instead of a number, and whole speeds carry no
    // decimals.
    const struct {
        double speed;
        const char* label;
    } cases[] = {{1, "倍速"}, {0.75, "0.75×"}, {1.25, "1.25×"}, {1.5, "1.5×"}, {2, "2×"}, {3, "3×"}};
    for (const auto& c : cases)
        EXPECT_EQ(PlaybackSpeed::label(c.speed), QString::fromUtf8(c.label)) << c.speed;
    EXPECT_EQ(PlaybackSpeed::menuOrder, (std::array<double, 6>{3, 2, 1.5, 1.25, 1, 0.75}));
}

// Presses (p), releases (r), cancels (c) and the interval running out (w), against what the gesture told:
// a tap (T), a hold starting (H) and ending (h).
TEST(HoldGestureTest, AQuickReleaseIsATapAndStayingDownIsAHoldUntilTheRelease) {
    const struct {
        const char* steps;
        const char* told;
    } cases[] = {
        {"pr", "T"},      {"pwr", "Hh"}, {"ppppr", "T"},  // auto-repeat while down
        {"pwpppr", "Hh"},                                 // auto-repeat during a hold
        {"r", ""},  // a release without its press (the press went elsewhere)
        {"prr", "T"},     {"pc", ""},    {"pwc", "Hh"},  // the view lost the press during a hold: it stops
        {"pwrpr", "HhT"}, {"pcr", ""},   {"pww", "H"},
    };
    for (const auto& c : cases) {
        // Declared before the gesture, whose callbacks write into it, so it outlives them.
        QString told;
        HoldGesture gesture([&] { told += 'T'; }, [&](bool held) { told += held ? 'H' : 'h'; });
        for (const char* step = c.steps; *step; ++step) {
            switch (*step) {
                case 'p':
                    // Long enough that a hold cannot begin by itself between steps; only the w
                    // step makes the time run out.
                    gesture.setInterval(60000);
                    gesture.press();
                    break;
                case 'r':
                    gesture.release();
                    break;
                case 'c':
                    gesture.cancel();
                    break;
                case 'w':
                    // With nothing left to wait for, the hold can begin as soon as the event loop
                    // runs. A second w tells nothing more, as a hold starts once per press.
                    gesture.setInterval(0);
                    QCoreApplication::processEvents();
                    QCoreApplication::processEvents();
                    break;
            }
        }
        EXPECT_EQ(told, QString::fromLatin1(c.told)) << c.steps;
    }
}

// Keeps only the rate; the rest are fixed answers to satisfy the interface. It stores the rate
// unchanged, so any rounding seen in the test is the adaptor's work.
class RateSession : public MediaSession {
public:
    Status status() const override { return Status::Playing; }
    Track track() const override { return {}; }
    qint64 positionMicros() const override { return 0; }
    double volume() const override { return 1; }
    void setVolume(double) override {}
    double rate() const override { return asked; }
    void setRate(double rate) override { asked = rate; }
    bool canGoNext() const override { return false; }
    bool canGoPrevious() const override { return false; }
    bool canPlay() const override { return true; }
    void play() override {}
    void pause() override {}
    void playPause() override {}
    void stop() override {}
    void next() override {}
    void previous() override {}
    void seekBy(qint64) override {}
    void setPosition(qint64) override {}
    void raise() override {}

    double asked = 1;
};

TEST(MprisRateTest, ARateSetFromTheDesktopPlaysAtTheNearestStepAndTheBoundsAreTheEndSteps) {
    RateSession session;
    QObject root;
    // Declared last, so it is gone before the root and session it was given.
    MprisPlayerAdaptor adaptor(&root, &session);
    EXPECT_EQ(adaptor.minimumRate(), 0.75);
    EXPECT_EQ(adaptor.maximumRate(), 3);
    const struct {
        double asked, plays;
    } cases[] = {{1.5, 1.5}, {1.3, 1.25}, {0.1, 0.75}, {0, 0.75}, {-1, 0.75}, {16, 3}, {nan, 1}, {inf, 1}};
    // Both sides are compared: the session has to receive the rounded rate, and reading it back
    // has to give the same, as with 1.3, which becomes 1.25. A rate of 0 plays at the slowest
    // step.
    for (const auto& c : cases) {
        adaptor.setRate(c.asked);
        EXPECT_EQ(session.asked, c.plays) << c.asked;
        EXPECT_EQ(adaptor.rate(), c.plays) << c.asked;
    }
}

class PlayerSpeedStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        use("player.ini");
    }
    void TearDown() override { PlayerPreferences::storePath.clear(); }
    // A new path forgets what this run asked for, as a restart does.
    void use(const QString& name) { PlayerPreferences::storePath = dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(PlayerSpeedStoreTest, TheSpeedIsStoredBesideTheVolumeAndReadBackAfterARestart) {
    EXPECT_EQ(PlayerPreferences::speed(), 1);
    ASSERT_TRUE(PlayerPreferences::setVolume(40));
    ASSERT_TRUE(PlayerPreferences::setSpeed(1.4));
    EXPECT_EQ(PlayerPreferences::speed(), 1.5);
    // Written after the speed, so the checks at the end also show that one setting does not
    // overwrite another.
    ASSERT_TRUE(PlayerPreferences::setMuted(true));

    // Leaving the path and coming back forces a read from the file, so the 1.5 below cannot come
    // from memory.
    use("other.ini");
    EXPECT_EQ(PlayerPreferences::speed(), 1);
    use("player.ini");
    EXPECT_EQ(PlayerPreferences::speed(), 1.5);
    EXPECT_EQ(PlayerPreferences::volume(), 40);
    EXPECT_TRUE(PlayerPreferences::muted());
}

TEST_F(PlayerSpeedStoreTest, ASpeedOnDiskThatIsNoStepReadsAsNormal) {
    // Reading does not round as setSpeed() does: 3.0000001 is close to a step and still reads as
    // 1, and so does 0, which nearest() would bring to 0.75. 1e400 is too large for a double.
    for (const char* stored : {"1.1", "0", "-2", "3.0000001", "nan", "inf", "fast", "", "1e400"}) {
        // A name of its own for each case, because only a new path makes the preferences forget
        // the last one; the hash keeps the raw text out of the file name.
        const QString name = QStringLiteral("bad-%1.ini").arg(qHash(QByteArray(stored)));
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[General]\nvolume=30\nspeed=") + stored + "\n");
        file.close();
        use(name);
        EXPECT_EQ(PlayerPreferences::speed(), 1) << stored;
        // A bad speed must not cost the volume stored beside it.
        EXPECT_EQ(PlayerPreferences::volume(), 30) << stored;
    }
}

}  // namespace
