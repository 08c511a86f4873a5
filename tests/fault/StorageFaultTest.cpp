#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "AppControl.h"
#include "ControllerRegistry.h"
#include "Figures.h"
#include "LocalInfoUtils.h"
#include "MisbehavingServer.h"
#include "NetworkIdle.h"
#include "PictureCache.h"
#include "PlayPositionStore.h"
#include "PlayerPreferences.h"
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

// Every file the app keeps between runs, each through its own writer and reader. A store holds version n of
// its content; reading gives n back, or none for the defaults (signed out, no positions, full volume).
struct Store {
    const char* name;
    QString* path;
    std::function<bool(int)> write;
    std::function<std::optional<int>()> read;
};

class StoreFaultTest : public StorageFaultTest {
protected:
    void SetUp() override {
        StorageFaultTest::SetUp();
        PlayerPreferences::storePath = dir.filePath("player/player.ini");
        PlayPositionStore::storePath = dir.filePath("positions/positions.ini");
        PlayPositionStore::instance().reload();
    }
    void TearDown() override {
        PlayerPreferences::storePath.clear();
        PlayPositionStore::storePath.clear();
        StorageFaultTest::TearDown();
    }

    static std::vector<Store> stores() {
        return {
            {"session", &LocalInfoUtils::storePath,
             [](int n) {
                 return QCoro::waitFor(LocalInfoUtils::setLocalInfo(
                     LocalInfoEntity{QStringLiteral("tok%1").arg(n), 9000, QStringLiteral("ref")}));
             },
             []() -> std::optional<int> {
                 const auto token = reread().token;
                 if (!token) return std::nullopt;
                 return token->mid(3).toInt();
             }},
            // Volumes of one digit: a number cut short is still a number, which no reader can tell.
            {"player", &PlayerPreferences::storePath, [](int n) { return PlayerPreferences::setVolume(n); },
             []() -> std::optional<int> {
                 const int volume = PlayerPreferences::volume();
                 if (volume == PlayerPreferences::defaultVolume) return std::nullopt;
                 return volume;
             }},
            // Many entries, so the file is more than a page.
            {"positions", &PlayPositionStore::storePath,
             [](int n) {
                 for (int id = 1; id <= PlayPositionStore::capacity; ++id)
                     PlayPositionStore::instance().record(id, n * 1000 + id, 3600);
                 return PlayPositionStore::instance().save();
             },
             []() -> std::optional<int> {
                 PlayPositionStore::instance().reload();
                 const auto& entries = PlayPositionStore::instance().entries();
                 if (entries.isEmpty()) return std::nullopt;
                 const int n = int(entries.first().seconds / 1000);
                 // Every entry of the same version, or the file was read half.
                 for (const auto& entry : entries) EXPECT_EQ(entry.seconds / 1000, n);
                 EXPECT_EQ(entries.size(), PlayPositionStore::capacity);
                 return n;
             }},
        };
    }

    // A path this process has not read yet: the preference store keeps what it read of a file in memory.
    QString fresh() { return dir.filePath(QStringLiteral("copies/%1.ini").arg(++copies)); }
    // The store's file as a new start reads it.
    std::optional<int> readAsNextStart(const Store& store) {
        const QString copy = fresh();
        QDir().mkpath(QFileInfo(copy).absolutePath());
        if (!QFile::copy(*store.path, copy)) return std::nullopt;
        const QString original = *store.path;
        *store.path = copy;
        const auto read = store.read();
        *store.path = original;
        return read;
    }

    static QByteArray bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void put(const QString& path, const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    int copies = 0;
};

TEST_F(StoreFaultTest, AWriteOnAFailingDiskLeavesTheOldFileOrTheNewOneAndSaysWhich) {
    if (!TestDisk::available()) GTEST_SKIP() << "this process may not mount a test disk";
    enum class Disk { Full, OnePageFree, ReadOnly };
    const struct {
        const char* name;
        Disk disk;
    } disks[] = {{"full", Disk::Full}, {"one page free", Disk::OnePageFree}, {"read-only", Disk::ReadOnly}};
    for (const Store& store : stores()) {
        for (const auto& d : disks) {
            SCOPED_TRACE(std::string(store.name) + ", " + d.name);
            const QString folder = dir.filePath(QStringLiteral("%1-%2").arg(store.name, d.name));
            TestDisk disk(folder, 256 * 1024);
            ASSERT_TRUE(disk.mounted());
            *store.path = folder + QStringLiteral("/store.ini");
            ASSERT_TRUE(store.write(1));
            const QByteArray before = bytes(*store.path);
            ASSERT_FALSE(before.isEmpty());
            if (d.disk == Disk::ReadOnly) {
                disk.makeReadOnly();
            } else {
                disk.fill(d.disk == Disk::OnePageFree ? 4096 : 0);
            }

            const bool stored = store.write(2);
            EXPECT_EQ(readAsNextStart(store), stored ? 2 : 1);
            if (!stored) {
                EXPECT_EQ(bytes(*store.path), before);
            }
            QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            left.removeAll("filler");
            EXPECT_EQ(left, QStringList{"store.ini"}) << "nothing half-written left beside it";
        }
    }
}

TEST_F(StoreFaultTest, ATornOrForeignFileReadsAsTheOldContentOrTheDefaultsAndAsksNothing) {
    QSignalSpy toasts(&ToastUtil::instance(), &ToastUtil::toastRequested);
    for (const Store& store : stores()) {
        SCOPED_TRACE(store.name);
        ASSERT_TRUE(store.write(3));
        const QByteArray whole = bytes(*store.path);
        QList<QByteArray> contents;
        for (qsizetype cut = 0; cut < whole.size(); ++cut) contents.append(whole.first(cut));
        contents.append(QByteArray(whole.size(), '\0'));  // what a crash can leave of a file never flushed
        QByteArray noise(whole.size(), Qt::Uninitialized);
        for (char& c : noise) c = char(QRandomGenerator::global()->bounded(256));
        contents.append(noise);
        for (const QByteArray& content : contents) {
            put(*store.path, content);
            const auto read = readAsNextStart(store);
            EXPECT_TRUE(!read || *read == 3) << content.size() << " bytes: read " << *read;
        }
        // A folder where the file should be.
        *store.path = fresh();
        ASSERT_TRUE(QDir().mkpath(*store.path));
        EXPECT_EQ(store.read(), std::nullopt);
    }
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(StoreFaultTest, ThePreferencesAndPositionsTheDiskRefusesAreToldOnceEach) {
    if (!TestDisk::available()) GTEST_SKIP() << "this process may not mount a test disk";
    TestDisk disk(dir.filePath("full"), 64 * 1024);
    ASSERT_TRUE(disk.mounted());
    PlayerPreferences::storePath = dir.filePath("full/player.ini");
    PlayPositionStore::storePath = dir.filePath("full/positions.ini");
    disk.fill();
    QSignalSpy toasts(&ToastUtil::instance(), &ToastUtil::toastRequested);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(PlayerPreferences::setVolume(i));
        EXPECT_FALSE(PlayerPreferences::setMuted(true));
        PlayPositionStore::instance().record(5, i, 60);
        EXPECT_FALSE(PlayPositionStore::instance().save());
    }
    QStringList told;
    for (const auto& toast : toasts) told.append(toast.at(0).toString());
    EXPECT_EQ(told, QStringList({"无法在本机保存音量设置", "无法在本机保存观看进度"}));
    // What was not stored still holds for this run.
    EXPECT_EQ(PlayPositionStore::instance().find(5)->seconds, 3);
    EXPECT_EQ(PlayerPreferences::volume(), 3);
    EXPECT_TRUE(PlayerPreferences::muted());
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
        // A picture smaller than a file's write buffer too: its bytes reach the disk only when it is closed.
        for (const int side : {100, 12}) {
            SCOPED_TRACE((full ? "full disk, " : "read-only disk, ") + std::to_string(side) + " px");
            const QString folder = dir.filePath(QStringLiteral("%1-%2").arg(full).arg(side));
            TestDisk disk(folder, 64 * 1024);
            ASSERT_TRUE(disk.mounted());
            if (full) {
                disk.fill();
            } else {
                disk.makeReadOnly();
            }
            cache.setFolder(folder + QStringLiteral("/pictures"));
            const std::string path = "/" + std::to_string(full) + "-" + std::to_string(side) + ".png";
            server.route(path, 200, png(side, side).toStdString());

            const QUrl source = fetch(path);
            ASSERT_EQ(source.scheme(), "held");
            EXPECT_EQ(fetch(path), source);
            EXPECT_EQ(server.requestCount(path), 1) << "not fetched again";
            const QImage shown = RoundedPictureProvider::decode("0/" + source.toString(), QSize(50, 50));
            EXPECT_EQ(shown.size(), QSize(50, 50));
            EXPECT_TRUE(QDir(folder + QStringLiteral("/pictures")).isEmpty(QDir::Files))
                << "no empty file kept";
        }
    }
}

TEST_F(PictureStorageFaultTest, AnEmptyFileInTheCacheIsFetchedAgain) {
    cache.setFolder(dir.filePath("pictures"));
    server.route("/empty.png", 200, png(12, 12).toStdString());
    const QString url = QString::fromStdString(server.url("/empty.png"));
    QDir().mkpath(dir.filePath("pictures"));
    QFile empty(dir.filePath("pictures/") +
                QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex());
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    const QUrl source = fetch("/empty.png");
    EXPECT_EQ(server.requestCount("/empty.png"), 1);
    EXPECT_GT(QFileInfo(source.toLocalFile()).size(), 0);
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
