#include <gtest/gtest.h>
#include <sys/socket.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "LoopbackServer.h"
#include "ClipFolder.h"
#include "PlayerFactory.h"
#include "PlayerWindow.h"
#include "ScriptedServer.h"
#include "VideoPlayer.h"

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// HLS streams as the back end cuts them (2 s segments, plain and AES-128), served over loopback HTTP, and
// playlists spoilt in the ways a broken or hostile server could spoil them. The real engine plays them in a
// real window: each spoilt one must end in the player's failure report, soon, having fetched nothing outside
// http(s).
class HlsInputTest : public PlayerInWindow {
protected:
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        server = new ScriptedServer;
        server->serveFiles(folder->path());
        const QString dir = folder->path();
        ASSERT_TRUE(
            ClipFolder::runFfmpeg({"-f",   "lavfi",   "-i",        "testsrc2=size=360x640:rate=25:duration=6",
                                   "-f",   "lavfi",   "-i",        "sine=frequency=440:duration=6",
                                   "-c:v", "libx264", "-preset",   "ultrafast",
                                   "-g",   "50",      "-pix_fmt",  "yuv420p",
                                   "-c:a", "aac",     "-shortest", "clip.mp4"},
                                  dir));
        for (const QString name : {"plain", "aes"}) QDir(dir).mkdir(name);
        ASSERT_TRUE(ClipFolder::runFfmpeg(
            {"-ignore_editlist", "1", "-i", "../clip.mp4", "-c", "copy", "-f", "hls", "-hls_time", "2",
             "-hls_playlist_type", "vod", "-hls_segment_filename", "seg-%d.ts", "index.m3u8"},
            dir + "/plain"));
        writeFile(dir + "/aes/key", QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"));
        writeFile(dir + "/aes/key.info", "key\nkey\n");
        ASSERT_TRUE(
            ClipFolder::runFfmpeg({"-ignore_editlist", "1", "-i", "../clip.mp4", "-c", "copy", "-f", "hls",
                                   "-hls_time", "2", "-hls_playlist_type", "vod", "-hls_key_info_file",
                                   "key.info", "-hls_segment_filename", "seg-%d.ts", "index.m3u8"},
                                  dir + "/aes"));
        const QByteArray plain = readFile(dir + "/plain/index.m3u8");
        ASSERT_TRUE(plain.contains("seg-2.ts"));

        // The middle segment missing, or cut to a third.
        writeFile(dir + "/plain/missing.m3u8", QByteArray(plain).replace("seg-1.ts", "gone-1.ts"));
        middleSegment = readFile(dir + "/plain/seg-1.ts").toStdString();
        writeFile(dir + "/plain/truncated.m3u8",
                  QByteArray(plain).replace(
                      "seg-1.ts", "http://127.0.0.1:" + QByteArray::number(cutter.port()) + "/seg-1.ts"));
        // Segments on the disk and on another protocol: the engine must not open them.
        writeFile(dir + "/plain/file.m3u8",
                  QByteArray(plain).replace("seg-", ("file://" + dir + "/plain/seg-").toUtf8()));
        writeFile(dir + "/plain/rtmp.m3u8",
                  QByteArray(plain).replace("seg-",
                                            "rtmp://127.0.0.1:" + QByteArray::number(rtmp.port()) + "/seg-"));
        // The key from a refused address.
        writeFile(dir + "/aes/refused.m3u8",
                  readFile(dir + "/aes/index.m3u8").replace("URI=\"key\"", "URI=\"/denied\""));
        server->answer("/denied", ScriptedReply(R"({"code":403,"msg":"播放地址已失效","data":null})", 403));
        ScriptedReply loop("", 302);
        loop.extraHeaders = "Location: /loop.m3u8\r\n";
        server->answer("/loop.m3u8", loop);
    }
    static void TearDownTestSuite() {
        delete server;
        delete folder;
    }

    // Opens and plays an address; true once it completed or failed (whichever came), within the wait.
    bool playToTheEnd(const QString& path, int waitMs = 25000) {
        if (!player->open(server->url(path), [this] { player->play(); })) return false;
        return QTest::qWaitFor([&] { return completed + failed > 0; }, waitMs);
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline ScriptedServer* server = nullptr;
    // Counts connections to a port where an rtmp segment would be fetched.
    static inline LoopbackServer rtmp{[](int) {}};
    // Sends the middle segment's length, then a third of its bytes, and hangs up.
    static inline std::string middleSegment;
    static inline LoopbackServer cutter{[](int fd) {
        std::string request;
        char chunk[1024];
        ssize_t count = 0;
        while (request.find("\r\n\r\n") == std::string::npos &&
               (count = ::recv(fd, chunk, sizeof chunk, 0)) > 0)
            request.append(chunk, static_cast<size_t>(count));
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nContent-Length: " +
                                 std::to_string(middleSegment.size()) + "\r\nConnection: close\r\n\r\n";
        ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        ::send(fd, middleSegment.data(), middleSegment.size() / 3, MSG_NOSIGNAL);
    }};
};

TEST_F(HlsInputTest, PlainAndEncryptedStreamsPlayToTheirEndAndResumeInsideThem) {
    for (const char* path : {"/plain/index.m3u8", "/aes/index.m3u8"}) {
        completed = failed = 0;
        ASSERT_TRUE(playToTheEnd(QString::fromLatin1(path))) << path;
        EXPECT_EQ(completed, 1) << path;
        EXPECT_EQ(failed, 0) << path;
    }
    bool opened = false;
    ASSERT_TRUE(player->open(server->url("/aes/index.m3u8"), 3, [&] { opened = true; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->positionSeconds() == 3; }, 5000));
}

// As a resumed episode started over, and the media keys' seeks.
TEST_F(HlsInputTest, SeeksLandWhereAskedPlayingAndPaused) {
    bool opened = false;
    ASSERT_TRUE(player->open(server->url("/aes/index.m3u8"), 3, [&] { opened = true; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, 10000));
    player->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->positionSeconds() >= 4; }, 10000));
    player->seekTo(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->positionSeconds() == 0; }, 5000));
    player->pause();
    QTest::qWait(300);
    player->seekBy(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->positionSeconds() == 2; }, 5000))
        << player->positionSeconds();
    player->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed + failed > 0; }, 10000));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
}

TEST_F(HlsInputTest, ASpoiltStreamEndsInAFailureSoonAndNothingOutsideHttpIsFetched) {
    const struct {
        const char* path;
        const char* what;
    } cases[] = {
        {"/plain/missing.m3u8", "a missing segment"},
        {"/plain/truncated.m3u8", "a truncated segment"},
        {"/aes/refused.m3u8", "a key address that answers 403"},
        {"/plain/file.m3u8", "segments on the disk"},
        {"/plain/rtmp.m3u8", "segments over rtmp"},
        {"/loop.m3u8", "a redirect loop"},
    };
    for (const auto& [path, what] : cases) {
        TearDown();
        SetUp();
        completed = failed = 0;
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(playToTheEnd(QString::fromLatin1(path))) << what << ": neither completed nor failed";
        EXPECT_EQ(failed, 1) << what;
        EXPECT_EQ(completed, 0) << what;
        EXPECT_LT(clock.elapsed(), 20000) << what;
    }
    EXPECT_EQ(rtmp.connectionCount(), 0);
}

}  // namespace
