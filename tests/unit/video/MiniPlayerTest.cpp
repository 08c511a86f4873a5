/*
 * Checks when the mini-player may open, that each way of closing it brings the main window back,
 * how its keys reach the player, and which rectangles it takes when placed or dragged. The fixture
 * puts a FakePlayer into the shared player before a test and disposes of it afterwards, so the
 * tests can read what the mini-player did from the fake's fields. The placement and resize tests
 * need no window: they compare plain rectangles.
 */
#include <gtest/gtest.h>

#include <QWindow>
#include <functional>

#include "CleanState.h"
#include "DialogHost.h"
#include "FakePlayer.h"
#include "MiniPlayer.h"
#include "PlayerKeys.h"
#include "SharedPlayer.h"

namespace {

class MiniPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SharedPlayer::instance()->adopt(new FakePlayer);
        main.show();
    }
    void TearDown() override {
        // DialogHost is one instance for the whole run, so a dialog left waiting would make
        // mini.show() refuse in the next test.
        for (int id : dialogs) DialogHost::instance().closedByView(id);
        SharedPlayer::instance()->dispose();
    }
    FakePlayer* player() const { return dynamic_cast<FakePlayer*>(SharedPlayer::instance()->player()); }
    // The mini-player of a page with a player, open, and its main window minimised.
    void openWithMainMinimised() {
        mini.setMainWindow(&main);
        mini.setPlayerShown(true);
        // A failed ASSERT leaves this helper only, not the calling test. The main window then
        // stays unminimised, which the caller's own checks show.
        ASSERT_TRUE(mini.show());
        main.showMinimized();
    }
    bool mainRestored() const { return !(main.windowStates() & Qt::WindowMinimized); }
    void openDialog() {
        // The id is told only through the signal, so the connection has to exist before show().
        // Call this once per test, as another call would connect again and note each id twice.
        QObject::connect(&DialogHost::instance(), &DialogHost::opened, &listener,
                         [this](int id) { dialogs.append(id); });
        DialogHost::instance().show(DialogHost::Dialog::Login);
    }

    CleanState clean;
    QObject owner;
    PlayerKeys keys{&owner};
    // Built with the address of keys, so keys has to be declared before it.
    MiniPlayer mini{&keys, &owner};
    QWindow main;
    QList<int> dialogs;
    QObject listener;
};

TEST_F(MiniPlayerTest, OpensOnlyOnceWhileThePageHasAPlayerAndNoDialogWaits) {
    EXPECT_FALSE(mini.show()) << "no player yet";
    mini.setPlayerShown(true);
    // Set before show(), so that the check below proves show() itself left full screen.
    keys.setFullScreen(true);
    EXPECT_TRUE(mini.show());
    EXPECT_TRUE(mini.isOpen());
    EXPECT_FALSE(keys.fullScreen()) << "the full window is not left in full screen behind it";
    EXPECT_FALSE(mini.show()) << "already open";

    mini.close();
    openDialog();
    EXPECT_FALSE(mini.show()) << "a dialog waits for an answer";
    // takeLast() also forgets the id, so TearDown does not close the same dialog again.
    DialogHost::instance().closedByView(dialogs.takeLast());
    EXPECT_TRUE(mini.show());
    // Up to here the mini-player opened and closed with no main window set; it gets one now to
    // show that pageClosed() leaves it minimised.
    mini.setMainWindow(&main);
    main.showMinimized();
    mini.pageClosed();
    EXPECT_FALSE(mini.isOpen());
    EXPECT_FALSE(mainRestored()) << "the page goes with a route change or the quit: nothing to bring back";
    EXPECT_FALSE(mini.show()) << "the page is gone";
}

// Whatever closes it, the main window comes back from being minimised; the player is not touched.
TEST_F(MiniPlayerTest, EveryWayBackRestoresTheMainWindowAndLeavesThePlayerAtItsSecond) {
    struct Case {
        const char* way;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"its button", [this] { mini.close(); }},
        {"Esc", [this] { EXPECT_TRUE(mini.press(Qt::Key_Escape, Qt::NoModifier)); }},
        {"its key", [this] { EXPECT_TRUE(mini.press(Qt::Key_I, Qt::NoModifier)); }},
        {"a dialog", [this] { openDialog(); }},
        {"the player going", [this] { mini.setPlayerShown(false); }},
    };
    for (const Case& c : cases) {
        // A second other than 0 and a playing state, so that a seek, a pause or a reopening on the
        // way back would show in the checks below.
        player()->position = 42;
        player()->isPaused = false;
        openWithMainMinimised();
        ASSERT_FALSE(mainRestored()) << c.way;
        c.close();
        EXPECT_FALSE(mini.isOpen()) << c.way;
        EXPECT_TRUE(mainRestored()) << c.way;
        EXPECT_EQ(player()->position, 42) << c.way;
        EXPECT_FALSE(player()->isPaused) << c.way;
        EXPECT_TRUE(player()->opened.isEmpty()) << c.way;
        // A dialog still waiting would make show() refuse in the next case.
        for (int id : dialogs) DialogHost::instance().closedByView(id);
        dialogs.clear();
    }
}

TEST_F(MiniPlayerTest, KeysInTheMiniPlayerDriveThePlayerAndTheFullScreenKeyGoesBackIntoFullScreen) {
    openWithMainMinimised();
    player()->isPaused = true;
    EXPECT_TRUE(mini.press(Qt::Key_Space, Qt::NoModifier));
    EXPECT_FALSE(player()->isPaused);
    player()->position = 30;
    EXPECT_TRUE(mini.press(Qt::Key_Left, Qt::NoModifier));
    // The left key goes back five seconds: 30 - 5 = 25.
    EXPECT_EQ(player()->position, 25);
    EXPECT_TRUE(mini.press(Qt::Key_Question, Qt::ShiftModifier));
    EXPECT_FALSE(keys.helpShown()) << "no room for the help here";
    // A key without a meaning here is reported as not handled, while the help key above is taken
    // although nothing opens.
    EXPECT_FALSE(mini.press(Qt::Key_Q, Qt::NoModifier));
    EXPECT_TRUE(mini.isOpen());

    EXPECT_TRUE(mini.press(Qt::Key_F, Qt::NoModifier));
    EXPECT_FALSE(mini.isOpen());
    EXPECT_TRUE(keys.fullScreen());
    EXPECT_TRUE(mainRestored());
}

TEST(MiniPlayerPlacementTest, UprightAtTheBottomRightOfTheFreeArea) {
    struct Case {
        QRect area;
        QRect placed;
    };
    // Half the area's height, kept within 320 and 640, with a width of 9/16 of it cut to whole
    // pixels, 24 from the right and bottom. For 1280 × 720: height 360, width 202.5 cut to 202, x
    // = 1280 - 24 - 202 = 1054, y = 720 - 24 - 360 = 336.
    for (const Case& c : {
             Case{{0, 0, 1280, 720}, {1054, 336, 202, 360}},
             Case{{0, 0, 1920, 1080}, {1593, 516, 303, 540}},
             // The smallest and the largest it gets.
             Case{{0, 0, 1024, 500}, {820, 156, 180, 320}},
             Case{{0, 0, 3840, 2160}, {3456, 1496, 360, 640}},
             // A panel takes the top of a second screen.
             Case{{1920, 40, 1280, 680}, {2985, 356, 191, 340}},
         }) {
        EXPECT_EQ(MiniPlayer::placement(c.area), c.placed) << c.area.width() << "x" << c.area.height();
    }
}

// From its place on a 1920 × 1080 screen, (1593, 516) 303 × 540.
TEST(MiniPlayerResizeTest, StaysUprightAndInsideTheAreaWithTheSideOppositeTheDragInPlace) {
    const QRect area(0, 0, 1920, 1080);
    const QRect start(1593, 516, 303, 540);
    struct Case {
        const char* drag;
        Qt::Edges edges;
        QPoint delta;
        QRect resized;
    };
    // The height is settled first and the width follows from it, each cut to whole pixels. The
    // left side in by 45 asks for 258 wide, which gives 458 high and then 257 wide; the right side
    // stays at 1896, so x is 1639. Dragging only the top or the bottom keeps the right side in
    // place too, and a side drag keeps the top.
    for (const Case& c : {
             Case{"the top left corner out", Qt::TopEdge | Qt::LeftEdge, {-90, -160}, {1503, 356, 393, 700}},
             // A corner follows the side that moved more.
             Case{
                 "the corner mostly sideways", Qt::TopEdge | Qt::LeftEdge, {-90, -10}, {1504, 358, 392, 698}},
             Case{"the corner mostly up", Qt::TopEdge | Qt::LeftEdge, {-10, -160}, {1503, 356, 393, 700}},
             Case{"the left side in", Qt::LeftEdge, {45, 300}, {1639, 516, 257, 458}},
             Case{"the right side out", Qt::RightEdge, {9, 0}, {1593, 516, 311, 554}},
             Case{"the top down", Qt::TopEdge, {0, 100}, {1649, 616, 247, 440}},
             Case{"the bottom down, as far as the screen's edge",
                  Qt::BottomEdge,
                  {0, 400},
                  {1579, 516, 317, 564}},
             // The smallest it gets, and the largest: as high as the room above it.
             Case{"the corner far in", Qt::TopEdge | Qt::LeftEdge, {600, 600}, {1716, 736, 180, 320}},
             Case{"the corner far out", Qt::TopEdge | Qt::LeftEdge, {-2000, -2000}, {1302, 0, 594, 1056}},
         }) {
        EXPECT_EQ(MiniPlayer::resized(start, c.edges, c.delta, area), c.resized) << c.drag;
    }
    // Wide and short: the width the area has limits it first.
    EXPECT_EQ(MiniPlayer::resized({100, 100, 180, 320}, Qt::RightEdge, {2000, 0}, {0, 0, 600, 2000}),
              QRect(100, 100, 499, 888));
}

}  // namespace
