#pragma once

#include <QString>
#include <optional>

// AES-ECB with PKCS7 padding as the captcha service speaks it: the key's characters are its bytes (16, 24 or
// 32 of them), the plain text is UTF-8 and the cipher text standard Base64 with padding.
class EncryptUtil {
public:
    // "" when the key has no AES length.
    static QString aesEncode(const QString& plainText, const QString& key);
    // None when the key has no AES length, the text is not Base64 or the padding is wrong.
    static std::optional<QString> aesDecode(const QString& cipherText, const QString& key);
};
