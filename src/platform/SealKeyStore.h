#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <optional>

// Where the per-user sealing key lives: the platform secret store, or, where none answers (a headless
// machine), a file readable only by the user in the app's data folder.
class SealKeyStore {
public:
    enum class Source { Keychain, File };
    struct Key {
        Source source;
        QByteArray bytes;
    };

    static SealKeyStore& instance();

    // The key to seal new values with, created on first use.
    QCoro::Task<std::optional<Key>> sealingKey();
    // The key a value sealed under `source` was sealed with; nothing when that store does not answer.
    QCoro::Task<std::optional<QByteArray>> keyFor(Source source);

    // Deployment and test knobs.
    QString service = QStringLiteral("tangliguo");
    QString keyFilePath;  // empty: "seal.key" in the app's data folder
    int keychainTimeoutMs = 3000;
    bool useKeychain = true;

    void forget();
    // Removes the key (file and secret store entry), so that every value sealed with it reads as signed out.
    // True when no key is left that could open such a value.
    QCoro::Task<bool> discard();

    // Whether a D-Bus session bus can be reached without launching one (always true where the secret store is
    // not a D-Bus service).
    static bool sessionBusKnown();

private:
    QCoro::Task<std::optional<QByteArray>> _keychainKey();
    std::optional<QByteArray> _fileKey();
    QString _keyFilePath() const;

    std::optional<QByteArray> _keychainCache;
    bool _keychainFailed = false;
    std::optional<QByteArray> _fileCache;
};
