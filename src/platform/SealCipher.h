#pragma once

#include <QByteArray>
#include <optional>

// AES-256-GCM with a random 96-bit nonce: seal(key, plain) = nonce | ciphertext | tag.
class SealCipher {
public:
    static constexpr int keySize = 32;

    static QByteArray randomKey();
    static QByteArray seal(const QByteArray& key, const QByteArray& plain);
    // Nothing when the key is wrong or the bytes were changed.
    static std::optional<QByteArray> unseal(const QByteArray& key, const QByteArray& sealed);
};
