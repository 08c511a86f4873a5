#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

#include "ClipFolder.h"
#include "PlayerWindow.h"
#include "ScriptedServer.h"

namespace {

// A 10 s clip with a key frame at each second whose picture tells the second: in second k the left k + 1
// tenths are white and the rest black (`inverse`: black and white swapped).
bool makeBars(const QString& folder, const QString& name, bool inverse) {
    const QString on = inverse ? "16" : "235";
    const QString off = inverse ? "235" : "16";
    return ClipFolder::runFfmpeg(
        {"-f", "lavfi", "-i",
         "color=c=black:s=360x640:r=25:d=10,format=yuv420p,geq=lum='if(lt(X\\,W*(floor(T)+1)/10)\\," + on +
             "\\," + off + ")':cb=128:cr=128",
         "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p", name},
        folder);
}

// Tenths of the picture's middle row that are white.
int whiteTenths(const QImage& picture) {
    int white = 0;
    const int row = picture.height() / 2;
    for (int x = 0; x < picture.width(); ++x) white += qGray(picture.pixel(x, row)) > 128 ? 1 : 0;
    return qRound(10.0 * white / picture.width());
}

// Engine cores showing a file in this process: each runs one video output thread of this name (the name of
// the core's own thread is taken over by its decoder's threads).
int enginesAlive() {
    int cores = 0;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "mpv/vo") ++cores;
    }
    return cores;
}

// The seek bar's preview of the real player, over real clips served on loopback: plain files, HLS (plain and
// AES-128), and addresses that cannot be read.
class SeekPreviewTest : public PlayerInWindow {
protected:
    static void SetUpTestSuite() {
        clips = new ClipFolder;
        const QString dir = clips->folder();
        ASSERT_TRUE(makeBars(dir, "bars.mp4", false));
        ASSERT_TRUE(makeBars(dir, "inverse.mp4", true));
        for (const QString name : {"plain", "aes"}) QDir(dir).mkdir(name);
        const QStringList cut = {"-i",
                                 "../bars.mp4",
                                 "-c",
                                 "copy",
                                 "-f",
                                 "hls",
                                 "-hls_time",
                                 "1",
                                 "-hls_playlist_type",
                                 "vod",
                                 "-hls_segment_filename",
                                 "seg-%d.ts"};
        ASSERT_TRUE(ClipFolder::runFfmpeg(cut + QStringList{"index.m3u8"}, dir + "/plain"));
        QFile key(dir + "/aes/key");
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write(QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"));
        key.close();
        QFile info(dir + "/aes/key.info");
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write("key\nkey\n");
        info.close();
        ASSERT_TRUE(ClipFolder::runFfmpeg(cut + QStringList{"-hls_key_info_file", "key.info", "index.m3u8"},
                                          dir + "/aes"));
        clips->writeGarbage("garbage.mp4");
        refusing = new ScriptedServer;
        refusing->reply(403, "expired");
        hung = new ScriptedServer;
        hung->hang();
    }
    static void TearDownTestSuite() {
        delete hung;
        delete refusing;
        delete clips;
    }
    void SetUp() override {
        PlayerInWindow::SetUp();
        preview = player->object()->property("preview").value<QObject*>();
        ASSERT_NE(preview, nullptr);
        preview->setProperty("releaseMs", 300);
    }

    // The player opens `url` and the pointer comes over the bar at `second`; false when the preview never
    // made its core.
    bool openAndHover(const QString& url, double second) {
        if (!player->open(url, [] {})) return false;
        QMetaObject::invokeMethod(preview, "enter");
        // The preview takes the address once the player loads it.
        return QTest::qWaitFor(
            [&] {
                ask(second);
                return decoding();
            },
            10000);
    }
    void ask(double second) { QMetaObject::invokeMethod(preview, "request", Q_ARG(double, second)); }
    void leave() { QMetaObject::invokeMethod(preview, "leave"); }
    bool decoding() const { return preview->property("decoding").toBool(); }
    QString clock() const { return preview->property("pictureClock").toString(); }
    QImage picture() const { return preview->property("picture").value<QImage>(); }
    // Waits for the picture of `second` ("mm:ss"); false when it never came.
    bool shows(const QString& second) {
        return QTest::qWaitFor([&] { return !picture().isNull() && clock() == second; }, 10000);
    }

    static inline ClipFolder* clips = nullptr;
    static inline ScriptedServer* refusing = nullptr;
    static inline ScriptedServer* hung = nullptr;
    QObject* preview = nullptr;
};

TEST_F(SeekPreviewTest, ShowsTheKeyFrameAtOrBeforeTheSecondUnderThePointer) {
    struct Case {
        double asked;
        const char* clock;
        int tenths;
    };
    const Case cases[] = {
        {3.5, "00:03", 4},
        {0, "00:00", 1},
        {7.9, "00:07", 8},
        // Below the start and past the end: the first and the last second.
        {-4, "00:00", 1},
        {1e6, "00:09", 10},
        {std::numeric_limits<double>::max(), "00:09", 10},
    };
    for (const char* path : {"/bars.mp4", "/plain/index.m3u8", "/aes/index.m3u8"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(openAndHover(clips->url(path), 5));
        ASSERT_TRUE(shows("00:05"));
        EXPECT_EQ(whiteTenths(picture()), 6);
        EXPECT_EQ(picture().width(), 160);
        EXPECT_NEAR(picture().height(), 160 * 640 / 360, 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.asked);
            ask(c.asked);
            ASSERT_TRUE(shows(c.clock)) << clock().toStdString();
            EXPECT_EQ(whiteTenths(picture()), c.tenths);
        }
        // Not a second at all: nothing changes.
        ask(std::nan(""));
        EXPECT_EQ(clock(), "00:09");
        leave();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !decoding(); }, 5000));
    }
}

// The pointer sweeps the bar faster than the engine jumps: the last second wins, whatever came before.
TEST_F(SeekPreviewTest, ASweepEndsOnThePictureOfTheLastSecond) {
    ASSERT_TRUE(openAndHover(clips->url("/bars.mp4"), 0.5));
    for (double second = 1.2; second < 9; second += 0.37) {
        ask(second);
        QTest::qWait(5);
    }
    ask(6.2);
    ASSERT_TRUE(shows("00:06"));
    EXPECT_EQ(whiteTenths(picture()), 7);
    // And stays there: no answer of an earlier jump comes after it.
    QTest::qWait(400);
    EXPECT_EQ(clock(), "00:06");
    EXPECT_EQ(whiteTenths(picture()), 7);

    // On to a second not seen yet and straight back: the kept picture at once, and the late answer of the
    // jump does not replace it.
    ask(9);
    ask(6.5);
    EXPECT_EQ(clock(), "00:06");
    QTest::qWait(400);
    EXPECT_EQ(clock(), "00:06");
    EXPECT_EQ(whiteTenths(picture()), 7);
}

TEST_F(SeekPreviewTest, OneCoreLivesOnlyWhileThePointerIsOverTheBarAndFollowsTheEpisode) {
    bool opened = false;
    ASSERT_TRUE(player->open(clips->url("/bars.mp4"), [&] { opened = true; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, 10000));
    ASSERT_EQ(enginesAlive(), 1);
    ASSERT_TRUE(openAndHover(clips->url("/bars.mp4"), 2));
    ASSERT_TRUE(shows("00:02"));
    EXPECT_EQ(enginesAlive(), 2);

    // Out and straight back in: the same core, and the pictures it made are at hand.
    QSignalSpy madeOrGone(preview, SIGNAL(decodingChanged()));
    leave();
    EXPECT_FALSE(preview->property("hasPicture").toBool());
    QMetaObject::invokeMethod(preview, "enter");
    ask(2.4);
    EXPECT_EQ(clock(), "00:02");
    EXPECT_EQ(madeOrGone.count(), 0);

    // The next episode while a jump is under way: its own pictures, never the last one's, from one core.
    ask(8);
    ASSERT_TRUE(player->open(clips->url("/inverse.mp4"), [] {}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            ask(3);
            return !picture().isNull() && clock() == "00:03";
        },
        10000));
    EXPECT_EQ(whiteTenths(picture()), 6);
    EXPECT_EQ(enginesAlive(), 2);

    leave();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !decoding(); }, 5000));
    EXPECT_EQ(enginesAlive(), 1);
    // A request with the pointer gone makes nothing.
    ask(4);
    EXPECT_FALSE(decoding());
}

TEST_F(SeekPreviewTest, AnAddressThatCannotBeReadShowsNoPictureAndLeavesNothingBehind) {
    struct Case {
        const char* what;
        QString url;
        // It ends in a failure (a hung server only ever makes it wait).
        bool fails;
    };
    const Case cases[] = {
        {"refused (expired)", refusing->url("/media/1.mp4"), true},
        {"not a video", clips->url("/garbage.mp4"), true},
        {"nothing listening", QStringLiteral("http://127.0.0.1:%1/a.mp4").arg(ScriptedServer::closedPort()),
         true},
        {"a server that never answers", hung->url("/a.mp4"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openAndHover(c.url, 3));
        if (c.fails) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return preview->property("unreadable").toBool(); }, 20000));
        } else {
            QTest::qWait(1000);
        }
        ask(6);
        QTest::qWait(200);
        EXPECT_TRUE(picture().isNull());
        leave();
        // Even while the engine waits for the server; the player has nothing to show either.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !decoding(); }, 3000));
        EXPECT_EQ(enginesAlive(), 0);
    }
}

}  // namespace
