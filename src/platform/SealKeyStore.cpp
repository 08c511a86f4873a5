#include "SealKeyStore.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include "SealCipher.h"

Q_LOGGING_CATEGORY(lcSeal, "tangliguo.seal")

namespace {
constexpr auto keyName = "session-seal-key";
}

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
        qCWarning(lcSeal) << "key file has the wrong size; not using it";
        return std::nullopt;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // NewOnly: never overwrite a key another instance has just created.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        qCWarning(lcSeal) << "cannot create the key file" << path;
        return std::nullopt;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray key = SealCipher::randomKey();
    if (file.write(key) != key.size() || !file.flush()) {
        file.remove();
        return std::nullopt;
    }
    return _fileCache = key;
}

QString SealKeyStore::_keyFilePath() const {
    if (!keyFilePath.isEmpty()) return keyFilePath;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/seal.key");
}
