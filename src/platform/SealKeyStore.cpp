#include "SealKeyStore.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include "SealCipher.h"

Q_LOGGING_CATEGORY(lcSeal, "tangliguo.seal")

namespace {
constexpr auto keyName = "session-seal-key";

// The folder of the key file, made for the user alone; an existing one is narrowed to the user.
bool privateFolder(const QString& folder) {
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileInfo info(folder);
    if (info.exists()) return QFile::setPermissions(folder, ownerOnly);
    QDir().mkpath(info.absolutePath());
    return QDir().mkdir(folder, ownerOnly);
}

// The bytes on the disk itself before the file is put in place, so a crash cannot leave a short key.
bool flushToDisk(QFile& file) {
    if (!file.flush()) return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}
}  // namespace

SealKeyStore& SealKeyStore::instance() {
    static SealKeyStore store;
    return store;
}

void SealKeyStore::forget() {
    _keychainCache.reset();
    _keychainFailed = false;
    _fileCache.reset();
}

QCoro::Task<std::optional<SealKeyStore::Key>> SealKeyStore::sealingKey() {
    // GCC 12 miscompiles co_await inside conditions; keep each await a statement of its own.
    const std::optional<QByteArray> keychain = co_await _keychainKey();
    if (keychain) co_return Key{Source::Keychain, *keychain};
    const std::optional<QByteArray> file = _fileKey();
    if (file) co_return Key{Source::File, *file};
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> SealKeyStore::keyFor(Source source) {
    if (source == Source::File) co_return _fileKey();
    const std::optional<QByteArray> key = co_await _keychainKey();
    co_return key;
}

QCoro::Task<std::optional<QByteArray>> SealKeyStore::_keychainKey() {
    if (_keychainCache) co_return _keychainCache;
    if (_keychainFailed || !useKeychain) co_return std::nullopt;
    if (!sessionBusKnown()) {
        // Asking would autolaunch a bus daemon: a blocking wait the timeout cannot cut, and a daemon left
        // behind.
        qCInfo(lcSeal) << "no session bus; using the key file";
        _keychainFailed = true;
        co_return std::nullopt;
    }
    // Any error counts as "no secret store": a headless machine answers with errors, not with "no backend".
    const auto timeout = std::chrono::milliseconds(keychainTimeoutMs);
    auto read = std::make_unique<QKeychain::ReadPasswordJob>(service);
    read->setAutoDelete(false);
    read->setKey(QString::fromLatin1(keyName));
    read->start();
    const auto readDone = co_await qCoro(read.get(), &QKeychain::Job::finished, timeout);
    if (!readDone) {
        qCInfo(lcSeal) << "secret store did not answer; using the key file";
        _keychainFailed = true;
        co_return std::nullopt;
    }
    if (read->error() == QKeychain::NoError && read->binaryData().size() == SealCipher::keySize) {
        _keychainCache = read->binaryData();
        co_return _keychainCache;
    }
    if (read->error() != QKeychain::EntryNotFound) {
        qCInfo(lcSeal) << "secret store unavailable:" << read->errorString();
        _keychainFailed = true;
        co_return std::nullopt;
    }
    const QByteArray fresh = SealCipher::randomKey();
    auto write = std::make_unique<QKeychain::WritePasswordJob>(service);
    write->setAutoDelete(false);
    write->setKey(QString::fromLatin1(keyName));
    write->setBinaryData(fresh);
    write->start();
    const auto writeDone = co_await qCoro(write.get(), &QKeychain::Job::finished, timeout);
    if (!writeDone || write->error() != QKeychain::NoError) {
        qCInfo(lcSeal) << "secret store refused the key; using the key file";
        _keychainFailed = true;
        co_return std::nullopt;
    }
    _keychainCache = fresh;
    co_return _keychainCache;
}

bool SealKeyStore::sessionBusKnown() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
#else
    // Elsewhere the secret store is the system's own service, not reached over D-Bus.
    return true;
#endif
}

std::optional<QByteArray> SealKeyStore::_fileKey() {
    if (_fileCache) return _fileCache;
    const QString path = _keyFilePath();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.read(SealCipher::keySize + 1);
        if (key.size() == SealCipher::keySize) return _fileCache = key;
        // A key cut short (a crash while it was written) opens nothing; keeping it would block storage for
        // good. Set aside, not deleted: it is the only copy of whatever it was.
        file.close();
        const QString aside = path + QStringLiteral(".broken");
        QFile::remove(aside);
        if (!QFile::rename(path, aside)) {
            qCWarning(lcSeal) << "key file has the wrong size and cannot be set aside";
            return std::nullopt;
        }
        qCWarning(lcSeal) << "key file had the wrong size; set aside as" << aside;
    }
    const QFileInfo target(path);
    if (!privateFolder(target.absolutePath())) {
        qCWarning(lcSeal) << "cannot make a private folder for the key file" << target.absolutePath();
        return std::nullopt;
    }
    // Written whole under a temporary name, readable only by the user from its first byte, then put in place:
    // a reader never sees a short key, and another instance's key is never overwritten.
    const QByteArray key = SealCipher::randomKey();
    QFile temporary(path + QStringLiteral(".") + QString::number(QCoreApplication::applicationPid()) +
                    QStringLiteral(".new"));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!temporary.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) ||
        temporary.write(key) != key.size() || !flushToDisk(temporary)) {
        qCWarning(lcSeal) << "cannot create the key file" << path;
        temporary.remove();
        return std::nullopt;
    }
    temporary.close();
    if (!temporary.rename(path)) {
        temporary.remove();
        // Another instance put its key in place first: use that one.
        QFile other(path);
        if (!other.open(QIODevice::ReadOnly)) return std::nullopt;
        const QByteArray theirs = other.read(SealCipher::keySize + 1);
        if (theirs.size() != SealCipher::keySize) return std::nullopt;
        return _fileCache = theirs;
    }
    return _fileCache = key;
}

QCoro::Task<bool> SealKeyStore::discard() {
    bool gone = true;
    const QString path = _keyFilePath();
    if (QFileInfo::exists(path) && !QFile::remove(path)) gone = false;
    _fileCache.reset();
    if (useKeychain && sessionBusKnown()) {
        auto erase = std::make_unique<QKeychain::DeletePasswordJob>(service);
        erase->setAutoDelete(false);
        erase->setKey(QString::fromLatin1(keyName));
        erase->start();
        const auto done = co_await qCoro(erase.get(), &QKeychain::Job::finished,
                                         std::chrono::milliseconds(keychainTimeoutMs));
        const bool erased =
            done && (erase->error() == QKeychain::NoError || erase->error() == QKeychain::EntryNotFound);
        // Without a keychain answer, a record sealed there may still open; a file-only store never had one.
        if (!erased && _keychainCache) gone = false;
    }
    _keychainCache.reset();
    co_return gone;
}

QString SealKeyStore::_keyFilePath() const {
    if (!keyFilePath.isEmpty()) return keyFilePath;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/seal.key");
}
