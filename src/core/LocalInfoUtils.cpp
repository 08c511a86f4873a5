/*
 * Stores the session record as sealed JSON and reads it back. Writing fetches a key, seals the
 * JSON, encodes it as base64 and puts a prefix in front that names the key's source; reading picks
 * the key by that prefix and reverses the steps. A record that cannot be unsealed or parsed yields
 * a default entity, so callers get a signed-out session instead of an error.
 */
#include "LocalInfoUtils.h"

#include <QJsonDocument>
#include <QLoggingCategory>

#include "JsonConvert.h"
#include "PreferenceFile.h"
#include "SealCipher.h"
#include "SealKeyStore.h"

Q_LOGGING_CATEGORY(lcLocalInfo, "tangliguo.session")

namespace {
// Sealed values carry a version and the key's store, so a reader knows which key opens them.
const QString keychainPrefix = QStringLiteral("tlg1k:");
// Must stay as long as keychainPrefix, because unsealed strips either prefix by that one's size.
const QString filePrefix = QStringLiteral("tlg1f:");

PreferenceFile store() {
    return PreferenceFile(LocalInfoUtils::storePath, QStringLiteral("tangliguo"));
}

QCoro::Task<QByteArray> unsealed(QString stored) {
    const bool keychain = stored.startsWith(keychainPrefix);
    // Text with neither prefix is passed on as it stands, for getLocalInfo to parse as JSON.
    if (!keychain && !stored.startsWith(filePrefix)) co_return stored.toUtf8();
    const auto source = keychain ? SealKeyStore::Source::Keychain : SealKeyStore::Source::File;
    const auto key = co_await SealKeyStore::instance().keyFor(source);
    const auto sealed = QByteArray::fromBase64(stored.mid(keychainPrefix.size()).toLatin1());
    const auto plain = key ? SealCipher::unseal(*key, sealed) : std::nullopt;
    if (!plain) {
        static bool logged = false;
        if (!logged) qCWarning(lcLocalInfo) << "stored session cannot be unsealed; starting signed out";
        logged = true;
        co_return QByteArray();
    }
    co_return *plain;
}
}  // namespace

QCoro::Task<LocalInfoEntity> LocalInfoUtils::getLocalInfo() {
    const QString stored = store().value(key);
    if (stored.isEmpty()) co_return LocalInfoEntity{};
    const QByteArray text = co_await unsealed(stored);
    if (text.isEmpty()) co_return LocalInfoEntity{};
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject()) {
        qCWarning(lcLocalInfo) << "stored session is not a JSON object; starting signed out";
        co_return LocalInfoEntity{};
    }
    co_return JsonConvert::fromJsonAsT<LocalInfoEntity>(document.object()).value_or(LocalInfoEntity{});
}

QCoro::Task<bool> LocalInfoUtils::setLocalInfo(LocalInfoEntity record) {
    // Writes may overlap while the key is fetched; only the newest record may reach the store.
    static quint64 latestWrite = 0;
    const quint64 thisWrite = ++latestWrite;
    const auto key = co_await SealKeyStore::instance().sealingKey();
    // If write 1 is still waiting for the key when write 2 starts, latestWrite is 2 and write 1
    // stops here. Its true means replaced, not stored: the newer write reports whether the disk
    // took the record.
    if (thisWrite != latestWrite) co_return true;
    if (!key) {
        // Never write tokens in the clear.
        qCWarning(lcLocalInfo) << "no sealing key; session not stored";
        co_return false;
    }
    const QByteArray sealed = SealCipher::seal(key->bytes, JsonConvert::toJsonText(record).toUtf8());
    // An empty result counts as a failed seal; returning here leaves the stored value as it was.
    if (sealed.isEmpty()) co_return false;
    const QString prefix = key->source == SealKeyStore::Source::Keychain ? keychainPrefix : filePrefix;
    co_return store().write({{LocalInfoUtils::key, prefix + QString::fromLatin1(sealed.toBase64())}});
}
