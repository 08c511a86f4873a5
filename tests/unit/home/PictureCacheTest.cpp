/*
 * Tests how pictures are fetched and kept, and how they are then decoded for display. The cache
 * tests count requests at a scripted server to tell a download from a picture served out of the
 * disk folder or memory. The provider tests write small pictures to a temporary folder, decode
 * them at a given size, corner radius and fade, and compare pixels. The last test runs the same
 * decoding through Qt Quick's asynchronous responses, which need the event loop to turn before
 * they finish.
 */
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickTextureFactory>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <memory>
#include <vector>

#include "PictureCache.h"
#include "RoundedPictureProvider.h"
#include "ScriptedServer.h"

namespace {

// One flat colour compresses well, so even a picture of 5000 by 4000 makes a small body.
QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

class PictureCacheTest : public ::testing::Test {
protected:
    // The cache is a single shared instance, so it is pointed at a new folder for each test and
    // finds no files of an earlier one.
    void SetUp() override { cache.setFolder(dir.path()); }
    // `toLocalFile()` is empty for anything but a file address, so a picture held in memory would
    // look like a failure here. The test for held pictures calls the cache directly for that
    // reason.
    QString fetch(const QString& path) {
        return QCoro::waitFor(cache.fetch(server.url() + path)).toLocalFile();
    }

    QTemporaryDir dir;
    ScriptedServer server;
    PictureCache& cache = PictureCache::instance();
};

TEST_F(PictureCacheTest, APictureIsFetchedOnceAndServedFromDiskAfterwards) {
    server.answer("/a.png", png(8, 8).toStdString());
    const QString path = fetch("/a.png");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(fetch("/a.png"), path);
    cache.forgetMemory();  // as after a restart
    EXPECT_EQ(fetch("/a.png"), path);
    // One request covers all three fetches; the last of them had only the file on disk to go by.
    EXPECT_EQ(server.count("/a.png"), 1);
}

TEST_F(PictureCacheTest, ViewsWaitingForTheSameAddressShareOneDownload) {
    server.answer("/b.png", png(8, 8).toStdString());
    // Both fetches start before either is waited for, so the second one meets a download still
    // under way.
    auto first = cache.fetch(server.url() + "/b.png");
    auto second = cache.fetch(server.url() + "/b.png");
    // A QCoro task can be moved but not copied, so it is handed over to the wait.
    EXPECT_FALSE(QCoro::waitFor(std::move(first)).isEmpty());
    EXPECT_FALSE(QCoro::waitFor(std::move(second)).isEmpty());
    EXPECT_EQ(server.count("/b.png"), 1);
}

TEST_F(PictureCacheTest, BadPicturesAreRetriedThreeTimesAndNeverKept) {
    // The third body is a valid PNG of 20 million pixels, so it is refused for its size, while the
    // other two do not decode at all.
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"/not-a-picture", "<html>no</html>"},
        {"/empty", ""},
        {"/too-large", png(5000, 4000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer(c.name, c.body.toStdString());
        EXPECT_TRUE(fetch(c.name).isEmpty());
        // The first attempt and three retries make 4.
        EXPECT_EQ(server.count(c.name), 4);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// A file where the folder should be refuses every write, even to root: the bytes are held in memory.
TEST_F(PictureCacheTest, APictureTheDiskRefusesIsHeldInMemory) {
    const QString blocked = dir.filePath("blocked");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    cache.setFolder(blocked + "/pictures");
    const QByteArray picture = png(8, 8);
    server.answer("/held.png", picture.toStdString());
    const QUrl source = QCoro::waitFor(cache.fetch(server.url() + "/held.png"));
    EXPECT_EQ(source.scheme(), PictureCache::heldScheme);
    // The path of the returned address is the key under which the exact bytes are found again.
    EXPECT_EQ(PictureCache::held(source.path()), picture);
    // A second fetch gives the same address from memory, with no new request, even though nothing
    // could be written to disk.
    EXPECT_EQ(QCoro::waitFor(cache.fetch(server.url() + "/held.png")), source);
    EXPECT_EQ(server.count("/held.png"), 1);
}

TEST_F(PictureCacheTest, OnlyWebAddressesAreFetched) {
    for (const QString& url :
         {QStringLiteral(""), QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://x/y")})
        EXPECT_TRUE(QCoro::waitFor(cache.fetch(url)).isEmpty()) << url.toStdString();
}

}  // namespace

namespace {

TEST(RoundedPictureProviderTest, FillsTheBoxFromTheMiddleWithTransparentCorners) {
    QTemporaryDir dir;
    // A wide picture: red left third, green middle, blue right third.
    QImage wide(300, 100, QImage::Format_RGB32);
    wide.fill(Qt::green);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            wide.setPixel(x, y, qRgb(255, 0, 0));
            wide.setPixel(200 + x, y, qRgb(0, 0, 255));
        }
    const QString path = dir.filePath("wide.png");
    ASSERT_TRUE(wide.save(path));

    // Scaled to the box's height, 300 by 100 becomes 150 by 50. The middle 50 columns are kept,
    // which are columns 100 to 199 of the source: just the green third.
    const QImage out = RoundedPictureProvider::rounded(path, QSize(50, 50), 10);
    ASSERT_EQ(out.size(), QSize(50, 50));
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(out.pixel(49, 49)), 0);
    EXPECT_EQ(out.pixel(25, 25), qRgb(0, 255, 0)) << "cropped from the middle";
    EXPECT_EQ(out.pixel(25, 0), qRgb(0, 255, 0)) << "edges between the corners stay";

    EXPECT_TRUE(RoundedPictureProvider::rounded(dir.filePath("missing.png"), QSize(50, 50), 10).isNull());
    // The name ends in .png but the bytes are no picture, so decoding fails, not opening; the
    // result is null as for a missing file.
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_TRUE(RoundedPictureProvider::rounded(junk.fileName(), QSize(50, 50), 10).isNull());
}

// Square corners: an opaque picture comes back opaque (the scene then draws nothing beneath it), one with
// transparent parts keeps them.
TEST(RoundedPictureProviderTest, SquareCornersKeepWhatIsOpaque) {
    QTemporaryDir dir;
    QImage solid(40, 20, QImage::Format_RGB32);
    solid.fill(qRgb(10, 20, 30));
    QImage holed(40, 20, QImage::Format_ARGB32);
    holed.fill(qRgba(10, 20, 30, 255));
    holed.setPixel(0, 0, qRgba(0, 0, 0, 0));
    ASSERT_TRUE(solid.save(dir.filePath("solid.png")));
    ASSERT_TRUE(holed.save(dir.filePath("holed.png")));

    // A height of 0 means that it follows from the picture's shape: 20 * 20 / 40 = 10.
    const QImage opaque = RoundedPictureProvider::rounded(dir.filePath("solid.png"), QSize(20, 0), 0);
    ASSERT_EQ(opaque.size(), QSize(20, 10));
    EXPECT_FALSE(opaque.hasAlphaChannel());
    EXPECT_EQ(opaque.pixel(0, 0), qRgb(10, 20, 30));

    // Asks for the picture's own size, so no scaling can blend the one transparent pixel with its
    // neighbours.
    const QImage kept = RoundedPictureProvider::rounded(dir.filePath("holed.png"), QSize(40, 20), 0);
    ASSERT_TRUE(kept.hasAlphaChannel());
    EXPECT_EQ(qAlpha(kept.pixel(0, 0)), 0);
    EXPECT_EQ(kept.pixel(39, 19), qRgb(10, 20, 30));
}

}  // namespace

namespace {

// The fade laid over a banner: the rows above it untouched, then the colour growing to full at its foot, as
// the gradient a Rectangle draws; the picture stays opaque.
TEST(RoundedPictureProviderTest, LaysTheFadeOverAnOpaquePicture) {
    QTemporaryDir dir;
    QImage sky(40, 100, QImage::Format_RGB32);
    sky.fill(qRgb(200, 100, 50));
    ASSERT_TRUE(sky.save(dir.filePath("sky.png")));

    const RoundedPictureProvider::Fade fade{50, 100, QColor(0x12, 0x13, 0x14)};
    const QImage out = RoundedPictureProvider::rounded(dir.filePath("sky.png"), QSize(40, 0), 0, fade);
    ASSERT_EQ(out.size(), QSize(40, 100));
    EXPECT_FALSE(out.hasAlphaChannel());
    // Row 49 is the last one above the fade, which starts at row 50.
    EXPECT_EQ(out.pixel(10, 49), qRgb(200, 100, 50)) << "above the fade";

    // The expected picture is painted with Qt's own gradient and compared pixel by pixel, so a
    // fade that differs by a single step of colour fails.
    QImage expected(40, 100, QImage::Format_RGB32);
    expected.fill(qRgb(200, 100, 50));
    QPainter painter(&expected);
    QLinearGradient gradient(QPointF(0, 50), QPointF(0, 100));
    gradient.setColorAt(0, Qt::transparent);
    gradient.setColorAt(1, QColor(0x12, 0x13, 0x14));
    painter.fillRect(QRectF(0, 50, 40, 50), gradient);
    painter.end();
    EXPECT_EQ(out, expected);
    // The last row's centre lies at 99.5, which is 49.5 / 50 = 99% of the way. Red is then about
    // 0.01 * 200 + 0.99 * 18 = 20, below the limit of 32.
    EXPECT_LT(qRed(out.pixel(10, 99)), 0x20) << "all but the colour at the foot";

    // The same through an id, as the slideshow asks for it.
    const QImage byId = RoundedPictureProvider::decode(
        "0,50,100,121314/" + QUrl::fromLocalFile(dir.filePath("sky.png")).toString(), QSize(40, 0));
    // The part of the id before the first slash holds the radius, the fade's start and end, and
    // its colour in hex: the values passed directly above.
    EXPECT_EQ(byId, expected);
    const QImage badFade = RoundedPictureProvider::decode(
        "0,50,100,nocolour/" + QUrl::fromLocalFile(dir.filePath("sky.png")).toString(), QSize(40, 0));
    EXPECT_EQ(badFade.pixel(10, 99), qRgb(200, 100, 50)) << "a fade that does not parse is left out";
}

// Qt Quick asks for pictures through responses; each finishes on its own with the picture or an error, and a
// response dropped before its picture is decoded is not touched afterwards.
TEST(RoundedPictureProviderTest, ResponsesFinishWithThePictureOrAnError) {
    QTemporaryDir dir;
    QImage cover(60, 80, QImage::Format_RGB32);
    cover.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(cover.save(dir.filePath("cover.png")));
    const QString good = "0/" + QUrl::fromLocalFile(dir.filePath("cover.png")).toString();
    const QString missing = "0/" + QUrl::fromLocalFile(dir.filePath("missing.png")).toString();

    RoundedPictureProvider provider;
    std::vector<std::unique_ptr<QQuickImageResponse>> responses;
    // Every third request is for the missing file, so 4 of the 12 must end in an error and 8 with
    // a picture.
    for (int i = 0; i < 12; ++i)
        responses.emplace_back(provider.requestImageResponse(i % 3 == 2 ? missing : good, QSize(30, 40)));
    // Gets no handler and is not counted. Its decoding may still be running, and the event loop
    // below gives a late access time to show.
    delete provider.requestImageResponse(good, QSize(30, 40));  // dropped at once
    int finished = 0;
    // Handlers are attached after the requests, so the count relies on `finished` coming later and
    // not from within the request call.
    for (auto& response : responses)
        QObject::connect(response.get(), &QQuickImageResponse::finished, [&finished] { ++finished; });
    // Limited to 500 rounds, so a response that does not finish fails the next assertion instead
    // of hanging the run.
    for (int i = 0; i < 500 && finished < int(responses.size()); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    ASSERT_EQ(finished, int(responses.size()));
    for (size_t i = 0; i < responses.size(); ++i) {
        // The caller owns the factory that `textureFactory()` returns, so the pointer frees it
        // after each round.
        std::unique_ptr<QQuickTextureFactory> texture(responses[i]->textureFactory());
        if (i % 3 == 2) {
            EXPECT_FALSE(responses[i]->errorString().isEmpty());
        } else {
            EXPECT_TRUE(responses[i]->errorString().isEmpty());
            ASSERT_TRUE(texture);
            // 60 by 80 and 30 by 40 have the same shape, so the cover is only scaled and nothing
            // is cropped.
            EXPECT_EQ(texture->image().size(), QSize(30, 40));
            EXPECT_EQ(texture->image().pixel(5, 5), qRgb(1, 2, 3));
        }
    }
}

}  // namespace
