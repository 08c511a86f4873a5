/*
 * Pins the exact texts the captcha code produces: ciphertext, the JSON of a slider point, the
 * success banner and the box width. Expected values are literals, so a change in padding, number
 * formatting or rounding shows up as a mismatch. The cases share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "BlockPuzzleCaptchaPage.h"
#include "EncryptUtil.h"

namespace {

// Expected texts made with the openssl command line (enc -aes-N-ecb -K <key as hex> -base64).
TEST(EncryptUtil, MatchesKnownAnswersForEveryKeyLength) {
    // These 17 bytes spill into a second 16-byte block, so each expected cipher is 32 bytes, or 44
    // characters of Base64.
    const QString plain = R"({"x":153.0,"y":5})";
    const struct {
        // Keys of 16, 24 and 32 characters select AES-128, AES-192 and AES-256.
        const char* key;
        const char* cipher;
    } cases[] = {
        {"1234567890abcdef", "S+o4gQkJqr3ZvDsI8IPYOW6w/FiVBcV3fkMlSe6+Nf4="},
        {"1234567890abcdefGHIJKLMN", "V65e4zegZPzcz1II7OKCvz6oGViDtYSPZ3L5NgfYJkM="},
        {"1234567890abcdefGHIJKLMNopqrstuv", "Ov+gKu/bnApY2UXF7aYSCOQVFXHoiH5716gaR8fcrMI="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncryptUtil::aesEncode(plain, c.key), c.cipher) << c.key;
        EXPECT_EQ(EncryptUtil::aesDecode(c.cipher, c.key), plain) << c.key;
    }
    // An empty text is one whole block of padding.
    EXPECT_EQ(EncryptUtil::aesEncode("", "1234567890abcdef"), "At7FZSwCFfk69p8Anw9tWA==");
    EXPECT_EQ(EncryptUtil::aesEncode(R"(tok---{"x":87.5,"y":5})", "1234567890abcdef"),
              "OkYbcbQwm2TV5ZF+3OdfgFejYLMnwkKdEcgTaEJcNw8=");
}

TEST(EncryptUtil, RoundTripsUnicodeAndRefusesBadInput) {
    const QString text = QStringLiteral("令牌---{\"x\":0.0,\"y\":5} 验证");
    const QString key = "abcdefghijklmnopqrstuvwx";
    EXPECT_EQ(EncryptUtil::aesDecode(EncryptUtil::aesEncode(text, key), key), text);

    // A five-character key fits no AES key length. Encoding then answers with an empty text, while
    // decoding answers nullopt, which stays distinct from a decoded empty text.
    EXPECT_EQ(EncryptUtil::aesEncode("x", "short"), "");
    EXPECT_EQ(EncryptUtil::aesDecode("At7FZSwCFfk69p8Anw9tWA==", "short"), std::nullopt);
    EXPECT_EQ(EncryptUtil::aesDecode("not base64 !!", "1234567890abcdef"), std::nullopt);
    // Right length, wrong key: the padding does not check out.
    EXPECT_EQ(EncryptUtil::aesDecode("S+o4gQkJqr3ZvDsI8IPYOW6w/FiVBcV3fkMlSe6+Nf4=", "fedcba0987654321"),
              std::nullopt);
}

TEST(BlockPuzzleCaptchaPage, PointJsonAlwaysWritesXWithADecimalPoint) {
    const struct {
        double x;
        const char* json;
    } cases[] = {
        {0, R"({"x":0.0,"y":5})"},
        {87.5, R"({"x":87.5,"y":5})"},
        {153, R"({"x":153.0,"y":5})"},
        {153.25, R"({"x":153.25,"y":5})"},
        {1.0 / 3.0, R"({"x":0.3333333333333333,"y":5})"},
    };
    for (const auto& c : cases) EXPECT_EQ(BlockPuzzleCaptchaPage::pointJson(c.x), c.json) << c.x;
}

// 1000 / 720 is 1.3888…, which two decimals round up to 1.39.
TEST(BlockPuzzleCaptchaPage, BannerTextDividesTheDragBy720) {
    EXPECT_EQ(BlockPuzzleCaptchaPage::successText(1440), "2.00s验证成功");
    EXPECT_EQ(BlockPuzzleCaptchaPage::successText(0), "0.00s验证成功");
    EXPECT_EQ(BlockPuzzleCaptchaPage::successText(1000), "1.39s验证成功");
}

// 40% of 800 is 320, under 330, so the box takes the full 800. 40% of 825 is exactly 330, which is
// not under the limit and is kept.
TEST(BlockPuzzleCaptchaPage, BoxTakesFortyPercentUnlessThatIsUnder330) {
    EXPECT_DOUBLE_EQ(BlockPuzzleCaptchaPage::boxWidth(1920), 768);
    EXPECT_DOUBLE_EQ(BlockPuzzleCaptchaPage::boxWidth(800), 800);
    EXPECT_DOUBLE_EQ(BlockPuzzleCaptchaPage::boxWidth(825), 330);
}

}  // namespace
