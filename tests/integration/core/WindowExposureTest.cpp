/*
 * Checks that a window counts as shown just while some part of it can be seen. One window is
 * watched while others are laid over it, and each step waits on the event loop for the new state.
 */
#include <gtest/gtest.h>

#include <QRasterWindow>
#include <QSignalSpy>
#include <QTest>

#include "WindowExposure.h"

namespace {

// A real X window: shown, covered whole by a second one, uncovered, hidden, shown again.
TEST(WindowExposureTest, ShownOnlyWhileSomethingOfTheWindowReachesTheScreen) {
    QRasterWindow window;
    window.setGeometry(0, 0, 400, 300);
    WindowExposure exposure;
    exposure.setWindow(&window);
    EXPECT_FALSE(exposure.shown()) << "not yet on screen";
    QSignalSpy changes(&exposure, &WindowExposure::shownChanged);

    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exposure.shown(); }, 5000)) << "shown";

    QRasterWindow partly;
    partly.setGeometry(0, 0, 200, 300);
    partly.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&partly, 5000));
    // No change is expected here, so there is no signal to wait for; the pause gives a wrong one
    // time to arrive.
    QTest::qWait(200);
    EXPECT_TRUE(exposure.shown()) << "half of it still shows";

    QRasterWindow cover;
    cover.setGeometry(0, 0, 500, 400);
    cover.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !exposure.shown(); }, 5000)) << "covered whole";
    cover.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exposure.shown(); }, 5000)) << "uncovered";

    window.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !exposure.shown(); }, 5000)) << "hidden";
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exposure.shown(); }, 5000)) << "shown again";
    // Shown, covered, uncovered, hidden and shown again make five changes; extra ones are
    // tolerated.
    EXPECT_GE(changes.count(), 5);

    exposure.setWindow(nullptr);
    EXPECT_FALSE(exposure.shown()) << "no window";
}

}  // namespace
