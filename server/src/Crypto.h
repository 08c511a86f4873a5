#pragma once

#include <optional>
#include <string>

// Randomness, hashing, HMAC and the captcha's AES-ECB/PKCS7 + Base64, on OpenSSL.
class Crypto {
public:
    static std::string randomBytes(int count);
    static std::string randomHex(int bytes);
    // Letters and digits only, as the captcha's AES key must be plain ASCII.
    static std::string randomAlnum(int length);
    static int randomInt(int low, int high);  // inclusive
    static std::string randomDigits(int count);
    static std::string sha256Hex(const std::string& data);
    static std::string hmacSha256Hex(const std::string& key, const std::string& data);
    static bool equalConstantTime(const std::string& a, const std::string& b);
    static std::string base64Encode(const std::string& data);
    static std::optional<std::string> base64Decode(const std::string& text);
    static std::string aesEncode(const std::string& plain, const std::string& key);
    static std::optional<std::string> aesDecode(const std::string& base64, const std::string& key);
};
