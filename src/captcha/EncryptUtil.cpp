/*
 * Turns text into Base64 AES cipher text and back through OpenSSL's EVP interface. Both directions
 * share one routine that picks the cipher from the key's byte count and gives none as soon as a
 * step fails; the public methods add only the text and Base64 conversions around it. No state is
 * kept between calls.
 */
#include "EncryptUtil.h"

#include <openssl/evp.h>

#include <QByteArray>
#include <memory>

namespace {

const EVP_CIPHER* cipherFor(const QByteArray& key) {
    switch (key.size()) {
        case 16:
            return EVP_aes_128_ecb();
        case 24:
            return EVP_aes_192_ecb();
        case 32:
            return EVP_aes_256_ecb();
        default:
            return nullptr;
    }
}

std::optional<QByteArray> run(const QByteArray& input, const QString& key, bool encrypt) {
    const QByteArray keyBytes = key.toLatin1();
    const EVP_CIPHER* cipher = cipherFor(keyBytes);
    if (!cipher) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
    if (!context) return std::nullopt;
    const auto* keyData = reinterpret_cast<const unsigned char*>(keyBytes.constData());
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, keyData, nullptr, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // One spare block leaves room for the padding: 5 bytes of plain text get a 21-byte buffer and
    // fill 16, while 16 bytes fill all 32. The truncation below cuts what stayed unused.
    QByteArray output(input.size() + EVP_CIPHER_block_size(cipher), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int last = 0;
    // The final call writes the padded last block when encrypting; when decrypting it checks and
    // strips the padding.
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char*>(input.constData()), int(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + written, &last) != 1) {
        return std::nullopt;
    }
    output.truncate(written + last);
    return output;
}

}  // namespace

QString EncryptUtil::aesEncode(const QString& plainText, const QString& key) {
    const std::optional<QByteArray> cipher = run(plainText.toUtf8(), key, true);
    return cipher ? QString::fromLatin1(cipher->toBase64()) : QString();
}

std::optional<QString> EncryptUtil::aesDecode(const QString& cipherText, const QString& key) {
    const auto decoded =
        QByteArray::fromBase64Encoding(cipherText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const std::optional<QByteArray> plain = run(*decoded, key, false);
    if (!plain) return std::nullopt;
    return QString::fromUtf8(*plain);
}
