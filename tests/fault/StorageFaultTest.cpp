#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "AppControl.h"
#include "ControllerRegistry.h"
#include "Figures.h"
#include "LocalInfoUtils.h"
#include "MisbehavingServer.h"
#include "NetworkIdle.h"
#include "PictureCache.h"
#include "RoundedPictureProvider.h"
#include "SealKeyStore.h"
#include "TestDisk.h"
#include "ToastUtil.h"

namespace {

int modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return static_cast<int>(info.st_mode & 07777);
}

LocalInfoEntity signedIn() {
    return LocalInfoEntity{QStringLiteral("tok"), 9000, QStringLiteral("ref")};
}

class StorageFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        LocalInfoUtils::storePath = dir.filePath("prefs/prefs.ini");
        SealKeyStore::instance().forget();
        SealKeyStore::instance().useKeychain = false;
        SealKeyStore::instance().keyFilePath = keyPath;
    }
    void TearDown() override {
        ControllerRegistry::instance().clear();
        LocalInfoUtils::storePath.clear();
        SealKeyStore::instance().forget();
        SealKeyStore::instance().keyFilePath.clear();
    }

    static LocalInfoEntity reread() {
        SealKeyStore::instance().forget();  // as a new start would
        return QCoro::waitFor(LocalInfoUtils::getLocalInfo());
    }

    QTemporaryDir dir;
    const QString keyPath = dir.filePath("data/seal.key");
};

TEST_F(StorageFaultTest, TheKeyFileIsTheUsersAloneFromItsFirstByte) {
    ASSERT_TRUE(QCoro::waitFor(LocalInfoUtils::setLocalInfo(signedIn())));
    EXPECT_EQ(modeOf(keyPath), 0600);
    EXPECT_EQ(modeOf(dir.filePath("data")), 0700);
    EXPECT_EQ(QFileInfo(keyPath).size(), 32);
    EXPECT_EQ(QDir(dir.filePath("data")).entryList(QDir::Files), QStringList{"seal.key"})
        << "no temporary left";
    EXPECT_EQ(reread().token, "tok");
}

TEST_F(StorageFaultTest, AShortKeyLeftByACrashIsSetAsideAndStorageWorksAgain) {
    QDir().mkpath(dir.filePath("data"));
    QFile shortKey(keyPath);
    ASSERT_TRUE(shortKey.open(QIODevice::WriteOnly));
    shortKey.write("12345");
    shortKey.close();

    EXPECT_TRUE(QCoro::waitFor(LocalInfoUtils::setLocalInfo(signedIn())));
    EXPECT_EQ(QFileInfo(keyPath).size(), 32);
    EXPECT_EQ(QFileInfo(keyPath + ".broken").size(), 5);
    EXPECT_EQ(reread().token, "tok");
}

TEST_F(StorageFaultTest, ASignOutTheDiskRefusesIsNotUndoneOnTheNextStart) {
    if (!TestDisk::available()) GTEST_SKIP() << "this process may not mount a test disk";
    TestDisk disk(dir.filePath("prefs"), 64 * 1024);
    ASSERT_TRUE(disk.mounted());
    ASSERT_TRUE(QCoro::waitFor(LocalInfoUtils::setLocalInfo(signedIn())));
    disk.makeReadOnly();

    ControllerRegistry::instance().clear();
    AppControl* app = ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
    QCoro::waitFor(app->session()->initLocalInfo());
    ASSERT_TRUE(app->isLogin());
    QSignalSpy toasts(&ToastUtil::instance(), &ToastUtil::toastRequested);
    app->session()->logout();
    QTRY_COMPARE_WITH_TIMEOUT(toasts.size(), 1, 3000);
    EXPECT_EQ(toasts.at(0).at(0).toString(), "无法在本机保存登录状态");
    // The record is still on the read-only disk, but nothing opens it any more.
    EXPECT_FALSE(QFile::exists(keyPath));
    EXPECT_FALSE(reread().token.has_value());

    // Told once per run, however many saves fail.
    app->session()->logout();
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(toasts.size(), 1);
}

// Noise, so the file is as large as its pixels: a full disk still takes a few hundred bytes.
QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, QRandomGenerator::global()->generate());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

class PictureStorageFaultTest : public ::testing::Test {
protected:
    void TearDown() override {
        cache.setFolder(QDir::tempPath() + QStringLiteral("/tangliguo-fault-pictures"));
        cache.diskBudgetBytes = 256LL * 1024 * 1024;
    }

    QUrl fetch(const std::string& path) {
        return QCoro::waitFor(cache.fetch(QString::fromStdString(server.url(path))));
    }

    QTemporaryDir dir;
    MisbehavingServer server;
    PictureCache& cache = PictureCache::instance();
};

TEST_F(PictureStorageFaultTest, AFullOrReadOnlyDiskStillShowsPicturesFetchedOnce) {
    if (!TestDisk::available()) GTEST_SKIP() << "this process may not mount a test disk";
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full disk" : "read-only disk");
        const QString folder = dir.filePath(full ? "full" : "readonly");
        TestDisk disk(folder, 64 * 1024);
        ASSERT_TRUE(disk.mounted());
        if (full) {
            disk.fill();
        } else {
            disk.makeReadOnly();
        }
        cache.setFolder(folder + QStringLiteral("/pictures"));
        const std::string path = full ? "/full.png" : "/readonly.png";
        server.route(path, 200, png(100, 100).toStdString());

        const QUrl source = fetch(path);
        ASSERT_EQ(source.scheme(), "held");
        EXPECT_EQ(fetch(path), source);
        EXPECT_EQ(server.requestCount(path), 1) << "not fetched again";
        const QImage shown =
            RoundedPictureProvider().requestImage("0/" + source.toString(), nullptr, QSize(50, 50));
        EXPECT_EQ(shown.size(), QSize(50, 50));
    }
}

TEST_F(PictureStorageFaultTest, TheDiskBudgetHoldsAfterEveryWrite) {
    cache.setFolder(dir.filePath("pictures"));
    const QByteArray picture = png(60, 60);
    cache.diskBudgetBytes = picture.size() * 3;
    for (int i = 0; i < 10; ++i) {
        const std::string path = "/p" + std::to_string(i) + ".png";
        server.route(path, 200, picture.toStdString());
        ASSERT_TRUE(fetch(path).isLocalFile());
        qint64 total = 0;
        for (const QFileInfo& file : QDir(dir.filePath("pictures")).entryInfoList(QDir::Files))
            total += file.size();
        EXPECT_LE(total, cache.diskBudgetBytes) << "after picture " << i;
    }
}

}  // namespace
