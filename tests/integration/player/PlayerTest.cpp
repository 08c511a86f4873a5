#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <memory>

#include "ClipFolder.h"
#include "PlayerFactory.h"
#include "PlayerWindow.h"
#include "VideoPlayer.h"

namespace {

// The player's view in a real window, bound to one player from the module.
class PlayerTest : public PlayerInWindow {
protected:
    static void SetUpTestSuite() {
        clips = new ClipFolder;
        ASSERT_TRUE(clips->makeClip("clip.mp4", 2));
        ASSERT_TRUE(clips->makeClip("next.mp4", 2));
        ASSERT_TRUE(clips->makeClip("long.mp4", 6));
        clips->writeGarbage("broken.mp4");
    }
    static void TearDownTestSuite() { delete clips; }

    // Opens a clip of the fixture's folder; true once the player reports it open.
    bool openClip(const QString& name) {
        bool opened = false;
        if (!player->open(clips->url(name), [&] { opened = true; })) return false;
        return QTest::qWaitFor([&] { return opened; }, 10000);
    }

    // Share of the view's centre column that is neither black nor the controls' grey.
    double colouredShare() { return colouredShare(*view); }
    static double colouredShare(QQuickView& shown) {
        const QImage frame = shown.grabWindow();
        int coloured = 0;
        int total = 0;
        for (int y = 100; y < frame.height() - 100; y += 8) {
            const QColor pixel = frame.pixelColor(frame.width() / 2, y);
            ++total;
            if (pixel.saturation() > 60 && pixel.value() > 40) ++coloured;
        }
        return total ? double(coloured) / total : 0;
    }

    static inline ClipFolder* clips = nullptr;
};

TEST_F(PlayerTest, OnlyPlainWebAddressesAreOpened) {
    for (const char* address : {"file:///etc/passwd", "/etc/passwd", "http://user:secret@127.0.0.1/a.mp4",
                                "ftp://127.0.0.1/a.mp4", "av://lavfi:testsrc", "", "http://"}) {
        EXPECT_FALSE(player->open(QString::fromLatin1(address), [] {})) << address;
    }
    EXPECT_TRUE(player->open(clips->url("clip.mp4"), [] {}));
}

TEST_F(PlayerTest, OpensPausedThenPlaysAFrameOnScreenAndCompletesOnce) {
    ASSERT_TRUE(openClip("clip.mp4"));
    QTest::qWait(300);
    EXPECT_EQ(player->positionSeconds(), 0);
    player->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return colouredShare() > 0.5; }, 10000));
    view->grabWindow().save(QStringLiteral("player-frame.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed == 1; }, 10000));
    QTest::qWait(500);
    // No loop: the clip ends once.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
}

// The picture is drawn at its own shape, centred on whole pixels, with the view's black around it.
TEST_F(PlayerTest, ThePictureIsFittedAndCentredWithBlackBarsAtAnyViewSize) {
    ASSERT_TRUE(openClip("clip.mp4"));
    auto* item = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("videoItem"));
    ASSERT_NE(item, nullptr);
    struct Case {
        QSize view;
        QRectF picture;
    };
    for (const Case& c : {Case{{800, 640}, {220, 0, 360, 640}}, Case{{400, 320}, {110, 0, 180, 320}},
                          Case{{361, 700}, {0, 29, 361, 642}}}) {
        view->resize(c.view);
        const auto placed = [&] {
            return QRectF(item->x(), item->y(), item->width(), item->height()) == c.picture;
        };
        EXPECT_TRUE(QTest::qWaitFor(placed, 5000)) << c.view.width() << "x" << c.view.height();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->grabWindow().size() == c.view; }, 5000));
        const QImage frame = view->grabWindow();
        const QPoint centre = c.picture.center().toPoint();
        const auto coloured = [&] { return view->grabWindow().pixelColor(centre).value() > 40; };
        EXPECT_TRUE(QTest::qWaitFor(coloured, 5000)) << c.view.width() << "x" << c.view.height();
        // Outside the picture: black bars.
        const QPoint bar = c.picture.x() > 0 ? QPoint(int(c.picture.x()) / 2, c.view.height() / 2)
                                             : QPoint(c.view.width() / 2, int(c.picture.y()) / 2);
        EXPECT_LT(frame.pixelColor(bar).value(), 16) << c.view.width() << "x" << c.view.height();
    }
}

TEST_F(PlayerTest, AClipThatCannotBeDecodedFailsWithoutCompleting) {
    bool opened = false;
    ASSERT_TRUE(player->open(clips->url("broken.mp4"), [&] { opened = true; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed > 0; }, 15000));
    EXPECT_FALSE(opened);
    EXPECT_EQ(completed, 0);
    // The player stays usable.
    ASSERT_TRUE(player->open(clips->url("clip.mp4"), [&] { opened = true; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, 10000));
}

TEST_F(PlayerTest, AnOpenReplacedByAnotherReportsOnlyTheSecond) {
    int first = 0;
    int second = 0;
    player->open(clips->url("broken.mp4"), [&] { ++first; });
    player->open(clips->url("clip.mp4"), [&] { ++second; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return second == 1; }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(failed, 0);
}

TEST_F(PlayerTest, AQueuedFileFollowsTheEndAndAnOpenOfItTakesItOverAsItPlays) {
    ASSERT_TRUE(openClip("clip.mp4"));
    player->play();
    ASSERT_TRUE(player->prefetch(clips->url("next.mp4")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed == 1; }, 10000));
    bool takenOver = false;
    ASSERT_TRUE(player->open(clips->url("next.mp4"), [&] { takenOver = true; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return takenOver; }, 5000));
    // It plays on by itself, from its start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->positionSeconds() >= 1; }, 5000));
    EXPECT_GT(colouredShare(), 0.5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed == 2; }, 10000));
    EXPECT_EQ(failed, 0);
}

TEST_F(PlayerTest, ADroppedQueueEndsWithTheFileAndWhatNobodyTookOverStops) {
    ASSERT_TRUE(openClip("clip.mp4"));
    player->play();
    ASSERT_TRUE(player->prefetch(clips->url("next.mp4")));
    player->dropPrefetch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed == 1; }, 10000));
    QTest::qWait(2500);
    EXPECT_EQ(completed, 1);

    // Gone on into the queued file, then dropped before anyone took it over.
    ASSERT_TRUE(openClip("clip.mp4"));
    player->play();
    ASSERT_TRUE(player->prefetch(clips->url("next.mp4")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed == 2; }, 10000));
    player->dropPrefetch();
    QTest::qWait(2500);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(player->positionSeconds(), 0);
}

// The one player's picture moves to a view in another window and back while it plays: the new view draws it
// as soon as the old one let go, even when it asked first, and the file plays on to a single end.
TEST_F(PlayerTest, ThePictureMovesToAnotherWindowAndBackWhileTheFilePlaysOn) {
    ASSERT_TRUE(openClip("long.mp4"));
    player->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return colouredShare() > 0.5; }, 10000));
    QString error;
    std::unique_ptr<QQuickView> other = showPlayerView(player->object(), error);
    ASSERT_NE(other, nullptr) << error.toStdString();
    view->rootObject()->setProperty("player", QVariant::fromValue<QObject*>(nullptr));
    ASSERT_TRUE(QTest::qWaitFor([&] { return colouredShare(*other) > 0.5; }, 5000));
    const qint64 moved = player->positionSeconds();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->positionSeconds() > moved; }, 3000));

    // Back: the other window goes first, as the mini-player's does.
    other.reset();
    view->rootObject()->setProperty("player", QVariant::fromValue(player->object()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return colouredShare() > 0.5; }, 5000));
    EXPECT_FALSE(player->paused());
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed == 1; }, 10000));
    EXPECT_EQ(failed, 0);
}

// The picture goes back to the view it left while the file stands still: paused (the way back tapped while
// paused), or ended (a locked next episode's dialog brings the full window back). That view draws the frame
// the file stopped at, as the other one did, not a black one.
TEST_F(PlayerTest, ThePictureMovedBackWhileTheFileStandsShowsTheFrameItStoppedAt) {
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "ended" : "paused");
        completed = 0;
        ASSERT_TRUE(openClip(ended ? "clip.mp4" : "long.mp4"));
        player->play();
        QString error;
        std::unique_ptr<QQuickView> other = showPlayerView(player->object(), error);
        ASSERT_NE(other, nullptr) << error.toStdString();
        view->rootObject()->setProperty("player", QVariant::fromValue<QObject*>(nullptr));
        ASSERT_TRUE(QTest::qWaitFor([&] { return colouredShare(*other) > 0.5; }, 5000));
        if (ended) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return completed == 1; }, 10000));
        } else {
            player->pause();
            ASSERT_TRUE(QTest::qWaitFor([&] { return player->paused(); }, 3000));
        }
        const qint64 stoppedAt = player->positionSeconds();

        other.reset();
        view->rootObject()->setProperty("player", QVariant::fromValue(player->object()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return colouredShare() > 0.5; }, 5000));
        QTest::qWait(500);
        EXPECT_GT(colouredShare(), 0.5);
        EXPECT_EQ(player->positionSeconds(), stoppedAt);
        EXPECT_EQ(completed, ended ? 1 : 0);
    }
    EXPECT_EQ(failed, 0);
}

}  // namespace
