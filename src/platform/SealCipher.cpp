/*
 * Seals and opens byte strings with AES-256-GCM through OpenSSL. seal writes nonce, ciphertext and
 * tag into one buffer and unseal takes the same layout apart, so changing either size constant
 * makes stored values unreadable. randomKey and seal report failure as an empty array; unseal uses
 * nullopt, because an empty array is its proper result for an empty plaintext.
 */
#include "SealCipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {
constexpr int nonceSize = 12;
constexpr int tagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

auto bytes(QByteArray& b) {
    return reinterpret_cast<unsigned char*>(b.data());
}
auto bytes(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}
}  // namespace

QByteArray SealCipher::randomKey() {
    QByteArray key(keySize, Qt::Uninitialized);
    if (RAND_bytes(bytes(key), keySize) != 1) return {};
    return key;
}

QByteArray SealCipher::seal(const QByteArray& key, const QByteArray& plain) {
    if (key.size() != keySize) return {};
    // Five plain bytes give 12 + 5 + 16 = 33: ciphertext starts at 12 and the tag at 17.
    QByteArray out(nonceSize + plain.size() + tagSize, Qt::Uninitialized);
    auto* nonce = bytes(out);
    // Drawn anew for each call, since GCM loses its protection when a nonce repeats under one key.
    if (RAND_bytes(nonce, nonceSize) != 1) return {};
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    // GCM does not pad, so the final step adds no bytes, but it must run before the tag can be
    // read.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nonce + nonceSize, &len, bytes(plain), int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), nonce + nonceSize + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, nonce + nonceSize + plain.size()) !=
            1) {
        return {};
    }
    return out;
}

std::optional<QByteArray> SealCipher::unseal(const QByteArray& key, const QByteArray& sealed) {
    // The shortest valid input is 28 bytes, an empty plaintext; anything less would make plainSize
    // negative.
    if (key.size() != keySize || sealed.size() < nonceSize + tagSize) return std::nullopt;
    const int plainSize = int(sealed.size()) - nonceSize - tagSize;
    QByteArray plain(plainSize, Qt::Uninitialized);
    QByteArray tag = sealed.right(tagSize);
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    // The final call checks the tag, so it must be set before that. Until the check passes the
    // decrypted bytes are unverified and must not be returned.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(sealed)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), bytes(plain), &len, bytes(sealed) + nonceSize, plainSize) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, bytes(tag)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + len, &len) != 1) {
        return std::nullopt;
    }
    return plain;
}
