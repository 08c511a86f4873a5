/*
 * Wraps OpenSSL for random values, digests, Base64 and AES in ECB mode. randomBytes is the source
 * of randomness for the hex, letter and digit helpers, so its exception reaches their callers too.
 * aesEncode runs the cipher and then turns the raw bytes into Base64, and aesDecode goes the same
 * way back. Failures in decoding come back as an empty optional, whereas failed encryption and
 * missing randomness throw. The functions keep no state between calls.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

std::string hexText(const unsigned char* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0f];
    }
    return text;
}

// The key's length alone picks the AES variant. There is no padding or cutting of keys: 17 bytes
// give nullptr, which runCipher turns into an empty result.
const EVP_CIPHER* cipherFor(const std::string& key) {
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

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<std::string> runCipher(const std::string& input, const std::string& key, bool encrypt) {
    const EVP_CIPHER* cipher = cipherFor(key);
    if (cipher == nullptr) return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough for the final block. A 16-byte text
    // encrypts to 32 bytes.
    std::vector<unsigned char> output(input.size() + 32);
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<char*>(output.data()), static_cast<size_t>(written + finalWritten));
}

}  // namespace

std::string Crypto::randomBytes(int count) {
    std::string bytes(static_cast<size_t>(count), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1) {
        throw std::runtime_error("no random bytes");
    }
    return bytes;
}

std::string Crypto::randomHex(int bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : randomBytes(bytes)) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

std::string Crypto::randomAlnum(int length) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    while (static_cast<int>(text.size()) < length) {
        // 248 = 4 * 62: dropping larger bytes keeps every letter equally likely.
        for (unsigned char byte : randomBytes(length)) {
            // Byte 247 gives 247 % 62 = 61, the last letter "9", while 248 is dropped. Dropped
            // bytes can make another round necessary, and the length test then ignores that
            // round's surplus.
            if (byte < 248 && static_cast<int>(text.size()) < length) text += alphabet[byte % 62];
        }
    }
    return text;
}

// Folds four random bytes into one number and reduces it to the range: for 0 to 9 the span is 10,
// so 1234567 gives 7. The caller must keep low at or below high, since a span of 0 cannot divide.
int Crypto::randomInt(int low, int high) {
    const std::string bytes = randomBytes(4);
    uint32_t value = 0;
    for (unsigned char byte : bytes) value = (value << 8) | byte;
    const uint32_t span = static_cast<uint32_t>(high - low) + 1;
    return low + static_cast<int>(value % span);
}

// Digits are drawn one by one rather than as one number, so leading zeros stay and the length is
// exactly count.
std::string Crypto::randomDigits(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + randomInt(0, 9));
    return text;
}

std::string Crypto::sha256Hex(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 0x0f];
    }
    return text;
}

// The result is 64 lowercase hex characters. MediaSigner compares it as text, so the letter case
// matters.
std::string Crypto::hmacSha256Hex(const std::string& key, const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &length);
    return hexText(digest, length);
}

bool Crypto::equalConstantTime(const std::string& a, const std::string& b) {
    // The size test comes first because CRYPTO_memcmp reads a.size() bytes from both. It does not
    // stop at the first difference, so the time taken does not tell how much matched.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Crypto::base64Encode(const std::string& data) {
    // EVP_EncodeBlock also writes a closing zero byte, hence the extra 1, which the resize drops
    // again. Five bytes need 4 * 2 + 1 = 9 and leave 8 characters.
    std::string text(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::optional<std::string> Crypto::base64Decode(const std::string& text) {
    std::string clean;
    for (char c : text) {
        if (c != '\n' && c != '\r') clean += c;
    }
    if (clean.empty() || clean.size() % 4 != 0) return std::nullopt;
    // Four characters give three bytes, padding included: "QUI=" decodes to 3 bytes, loses 1 for
    // the "=" and leaves "AB".
    std::string data(clean.size() / 4 * 3, '\0');
    const int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(data.data()),
                        reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t padding = 0;
    if (clean.ends_with("==")) {
        padding = 2;
    } else if (clean.ends_with("=")) {
        padding = 1;
    }
    data.resize(static_cast<size_t>(length) - padding);
    return data;
}

std::string Crypto::aesEncode(const std::string& plain, const std::string& key) {
    const auto cipherBytes = runCipher(plain, key, true);
    if (!cipherBytes) throw std::invalid_argument("AES key must have 16, 24 or 32 bytes");
    return base64Encode(*cipherBytes);
}

std::optional<std::string> Crypto::aesDecode(const std::string& base64, const std::string& key) {
    const auto cipherBytes = base64Decode(base64);
    if (!cipherBytes) return std::nullopt;
    return runCipher(*cipherBytes, key, false);
}
