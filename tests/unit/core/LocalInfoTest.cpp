/*
 * Checks how the sign-in record is stored: written as sealed text in a preference file, read back,
 * and treated as signed out when it cannot be opened. Two keys are covered, one kept in a file and
 * one from the desktop's secret store. The store path and the key store are process-wide, so the
 * last two tests, which have no fixture, set them and clear them again by hand. The calls are
 * coroutines, and QCoro::waitFor runs the event loop until each has finished.
 */
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <unistd.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "CleanState.h"
#include "JsonConvert.h"
#include "LocalInfoUtils.h"
#include "SealKeyStore.h"

namespace {

// Every case runs against its own preference file and key file, with no secret store.
class LocalInfoTest : public ::testing::Test {
protected:
    // Writes past the sealing code to plant arbitrary stored values. The settings object is local
    // because its destructor flushes the value to the file.
    void storeRaw(const QString& value) {
        QSettings store(LocalInfoUtils::storePath, QSettings::IniFormat);
        store.setValue(LocalInfoUtils::key, value);
    }
    QString storedRaw() {
        QSettings store(LocalInfoUtils::storePath, QSettings::IniFormat);
        return store.value(LocalInfoUtils::key).toString();
    }
    // Reads the file itself rather than through QSettings, to see exactly what lies on disk.
    QByteArray fileBytes() {
        QFile f(LocalInfoUtils::storePath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    CleanState clean;
};

TEST_F(LocalInfoTest, RoundTripKeepsValuesAndAbsentFieldsAbsent) {
    LocalInfoEntity record;
    record.token = "tok-SECRET-123";
    record.refreshToken = std::nullopt;
    record.expireTime = 9007199254740993LL;  // beyond a double's exact range
    ASSERT_TRUE(QCoro::waitFor(LocalInfoUtils::setLocalInfo(record)));
    const LocalInfoEntity read = QCoro::waitFor(LocalInfoUtils::getLocalInfo());
    EXPECT_EQ(read.token, record.token);
    // A detour through a double would give 9007199254740992 here, one less than was stored.
    EXPECT_EQ(read.expireTime, record.expireTime);
    EXPECT_FALSE(read.refreshToken.has_value());
}

TEST_F(LocalInfoTest, TokensNeverLieOnDiskInTheClear) {
    LocalInfoEntity record;
    record.token = "tok-SECRET-123";
    record.refreshToken = "refresh-SECRET-456";
    ASSERT_TRUE(QCoro::waitFor(LocalInfoUtils::setLocalInfo(record)));
    const QByteArray onDisk = fileBytes();
    // An empty file would pass the two searches below without proving anything.
    EXPECT_FALSE(onDisk.isEmpty());
    EXPECT_FALSE(onDisk.contains("SECRET"));
    // The field names are hidden as well, so the whole JSON text is sealed and not just its
    // values.
    EXPECT_FALSE(onDisk.contains("token"));
    // Masks the permissions down to group and other read access, neither of which may be set on
    // the key file.
    EXPECT_EQ(QFile(clean.filePath("seal.key")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(LocalInfoTest, ExpireTimeIsReadFromTextsFractionsAndExponents) {
    // Fractions are cut, not rounded: …123.9 gives …123. An unreadable or null time leaves only
    // that field empty, and the token beside it is still read.
    const struct {
        const char* json;
        std::optional<qint64> expected;
    } cases[] = {
        {R"({"token":"t","expireTime":"1700000000123","refreshToken":"r"})", 1700000000123LL},
        {R"({"token":"t","expireTime":1700000000123.75,"refreshToken":"r"})", 1700000000123LL},
        {R"({"token":"t","expireTime":"1700000000123.9","refreshToken":"r"})", 1700000000123LL},
        {R"({"token":"t","expireTime":1.7e12,"refreshToken":"r"})", 1700000000000LL},
        {R"({"token":"t","expireTime":"soon","refreshToken":"r"})", std::nullopt},
        {R"({"token":"t","expireTime":null,"refreshToken":"r"})", std::nullopt},
    };
    for (const auto& c : cases) {
        storeRaw(QString::fromUtf8(c.json));
        const LocalInfoEntity read = QCoro::waitFor(LocalInfoUtils::getLocalInfo());
        EXPECT_EQ(read.expireTime, c.expected) << c.json;
        EXPECT_EQ(read.token, "t") << c.json;
    }
}

TEST_F(LocalInfoTest, SignOutStoresThreeNullsAndReadsBackEmpty) {
    ASSERT_TRUE(QCoro::waitFor(LocalInfoUtils::setLocalInfo(LocalInfoEntity{})));
    // Absent fields are written as explicit nulls, not left out.
    EXPECT_EQ(JsonConvert::toJsonText(LocalInfoEntity{}),
              R"({"token":null,"expireTime":null,"refreshToken":null})");
    const LocalInfoEntity read = QCoro::waitFor(LocalInfoUtils::getLocalInfo());
    EXPECT_FALSE(read.token || read.expireTime || read.refreshToken);
}

TEST_F(LocalInfoTest, AnOldUnsealedValueIsReadAndSealedAtTheNextWrite) {
    // Plain JSON without a seal prefix must still be accepted on reading, or users with such a
    // record would be signed out.
    storeRaw(R"({"token":"old-token","expireTime":5,"refreshToken":"old-refresh"})");
    LocalInfoEntity read = QCoro::waitFor(LocalInfoUtils::getLocalInfo());
    EXPECT_EQ(read.token, "old-token");
    EXPECT_EQ(read.refreshToken, "old-refresh");
    read.expireTime = 6;
    ASSERT_TRUE(QCoro::waitFor(LocalInfoUtils::setLocalInfo(read)));
    // Writing the record back replaced the plain text with a sealed one.
    EXPECT_FALSE(storedRaw().contains("old-token"));
    EXPECT_EQ(QCoro::waitFor(LocalInfoUtils::getLocalInfo()).expireTime, 6);
}

TEST_F(LocalInfoTest, CorruptOrForeignValuesReadAsSignedOutAndStayStored) {
    // The first three rows are no JSON object. The others carry a seal prefix: "AAAA" decodes to a
    // mere 3 bytes, and the 64 bytes of 'x' are valid Base64 that no key sealed.
    const QString cases[] = {
        "not json at all",
        "[1,2,3]",
        "\"just text\"",
        "tlg1f:AAAA",
        "tlg1f:" + QString(QByteArray(64, 'x').toBase64()),
        "tlg1k:" + QString(QByteArray(64, 'x').toBase64()),
    };
    for (const QString& value : cases) {
        storeRaw(value);
        const LocalInfoEntity read = QCoro::waitFor(LocalInfoUtils::getLocalInfo());
        EXPECT_FALSE(read.token || read.expireTime || read.refreshToken) << value.toStdString();
        EXPECT_EQ(storedRaw(), value) << "reading must not destroy what is stored";
    }
}

TEST_F(LocalInfoTest, AValueSealedUnderAnotherKeyReadsAsSignedOut) {
    LocalInfoEntity record;
    record.token = "t";
    ASSERT_TRUE(QCoro::waitFor(LocalInfoUtils::setLocalInfo(record)));
    QFile::remove(clean.filePath("seal.key"));
    // Removing the file is not enough while the key store may still hold the key in memory; after
    // both steps the old key is out of reach.
    SealKeyStore::instance().forget();
    EXPECT_FALSE(QCoro::waitFor(LocalInfoUtils::getLocalInfo()).token.has_value());
}

TEST_F(LocalInfoTest, AnUnwritableStoreReportsFailureAndKeepsTheOldValue) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through file permissions";
    LocalInfoEntity record;
    record.token = "kept";
    ASSERT_TRUE(QCoro::waitFor(LocalInfoUtils::setLocalInfo(record)));
    // Both permissions have to go. With a writable folder, the file could still be replaced by
    // renaming a new one over it, which needs no write access to the old file.
    QFile::setPermissions(LocalInfoUtils::storePath, QFile::ReadOwner);
    QFile::setPermissions(clean.folder(), QFile::ReadOwner | QFile::ExeOwner);
    record.token = "lost";
    const bool written = QCoro::waitFor(LocalInfoUtils::setLocalInfo(record));
    // Restored before the checks, so that the record can be read normally and the folder can be
    // cleaned up.
    QFile::setPermissions(clean.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(written);
    EXPECT_EQ(QCoro::waitFor(LocalInfoUtils::getLocalInfo()).token, "kept");
}

}  // namespace

namespace {

TEST(SealKeyStoreTest, WithoutASessionBusTheKeyFileServesAtOnce) {
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir dir;
    // A bus can be found by its address variable or by a socket in the runtime folder, so the
    // variable is removed and the folder pointed at an empty one.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    EXPECT_FALSE(SealKeyStore::sessionBusKnown());
    auto& keys = SealKeyStore::instance();
    keys.forget();
    // The secret store stays allowed, so the file is chosen because no bus is known and not
    // because the keychain is switched off.
    keys.useKeychain = true;
    keys.keyFilePath = dir.filePath("seal.key");
    const std::optional<SealKeyStore::Key> key = QCoro::waitFor(keys.sealingKey());
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->source, SealKeyStore::Source::File);
    // A bus socket in the runtime folder counts as a bus.
    QFile socket(dir.filePath("bus"));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();
    EXPECT_TRUE(SealKeyStore::sessionBusKnown());
    // The key and its path belong to the temporary folder, which is deleted at the end of the
    // test, so neither may stay in the singleton.
    keys.forget();
    keys.keyFilePath.clear();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_RUNTIME_DIR", runtime);
    // qgetenv gives an empty value for an unset variable, so an empty address is taken as unset
    // and the variable is removed again.
    if (address.isEmpty()) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// Runs only inside a session bus with an unlocked keyring (see CMakeLists.txt): the real secret-store path.
TEST(LocalInfoKeychainTest, SealsWithTheSecretStoreKeyWhenOneAnswers) {
    if (qEnvironmentVariableIsEmpty("TLG_KEYCHAIN_TEST"))
        GTEST_SKIP() << "needs a session bus with a keyring";
    QTemporaryDir dir;
    LocalInfoUtils::storePath = dir.filePath("prefs.ini");
    auto& keys = SealKeyStore::instance();
    keys.forget();
    keys.useKeychain = true;
    // The process id keeps this run's key apart from that of another run going on at the same
    // time.
    keys.service = QStringLiteral("tangliguo-test-%1").arg(QCoreApplication::applicationPid());
    keys.keyFilePath = dir.filePath("seal.key");

    LocalInfoEntity record;
    record.token = "keychain-token";
    ASSERT_TRUE(QCoro::waitFor(LocalInfoUtils::setLocalInfo(record)));
    QSettings store(LocalInfoUtils::storePath, QSettings::IniFormat);
    // This prefix marks a value sealed with the secret store's key. The missing key file below
    // confirms that the fallback was not used.
    EXPECT_TRUE(store.value(LocalInfoUtils::key).toString().startsWith("tlg1k:"));
    EXPECT_FALSE(QFile::exists(dir.filePath("seal.key")));
    // Makes the next read fetch the key from the secret store again, which proves that it was
    // really saved there.
    keys.forget();
    EXPECT_EQ(QCoro::waitFor(LocalInfoUtils::getLocalInfo()).token, "keychain-token");
    LocalInfoUtils::storePath.clear();
    keys.forget();
    keys.keyFilePath.clear();
}

}  // namespace
