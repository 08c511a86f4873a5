/*
 * Takes a captcha page through loading, dragging and checking, and compares what it sends, shows
 * and passes to its two callbacks. Puzzle and check requests both get the server's one default
 * reply, so a test sets the reply before the step that makes the page ask. The outcome of a
 * request arrives through the event loop: a signal spy is created first, the step is started, then
 * the spy waits. The base URL is static, so a test that points it elsewhere affects every later
 * request until it is set again.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

#include "BlockPuzzleCaptchaPage.h"
#include "EncryptUtil.h"
#include "HttpManager.h"
#include "ScriptedServer.h"

namespace {

// A picture of one colour; the tests depend on its size and on whether it decodes, not on what it
// shows.
QString pngBase64(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(buffer.data().toBase64());
}

std::string puzzleAnswer(const QString& token, const QString& secretKey, const QString& background) {
    // A null key leaves the member out of the JSON altogether, while an empty one would still be
    // sent as "".
    const QString key =
        secretKey.isNull() ? QString() : QStringLiteral(",\"secretKey\":\"%1\"").arg(secretKey);
    // Base64 as some services send it: broken into lines.
    QString wrapped = background;
    // Inserts a backslash and an n, not a line break: a raw break is invalid inside a JSON string,
    // and parsing turns the escape into one.
    wrapped.insert(20, QStringLiteral("\\n"));
    return QStringLiteral(
               R"({"repCode":"0000","repData":{"originalImageBase64":"%1","jigsawImageBase64":"%2",)"
               R"("token":"%3"%4}})")
        .arg(wrapped, pngBase64(47, 155), token, key)
        .toStdString();
}

// A page against a scripted captcha service, with a puzzle loaded and the banner timings shortened.
class CaptchaPageScripted : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to precede the first load, which already goes to this address.
        HttpManager::baseUrl = server.url();
        page = std::make_unique<BlockPuzzleCaptchaPage>([this](QString v) { successes << v; },
                                                        [this] { ++failures; });
        page->holdMillis = 10;
        page->animationMillis = 10;
        loadPuzzle(puzzleAnswer("T1", "1234567890abcdef", pngBase64(310, 155)));
        ASSERT_EQ(page->token(), "T1");
        ASSERT_EQ(page->baseSize(), QSize(310, 155));
    }

    void loadPuzzle(const std::string& answer, int status = 200) {
        server.reply(status, answer);
        // Created before the load starts, so the signal cannot be missed. It also fires for
        // puzzles that turn out unusable, which lets the failure tests use this helper.
        QSignalSpy handled(page.get(), &BlockPuzzleCaptchaPage::puzzleHandled);
        page->loadCaptcha();
        ASSERT_TRUE(handled.wait(5000));
    }

    void drag(double offset) {
        page->dragStart(100);
        // The second argument is the drawn width. At 310, the picture's own width, an offset of
        // 87.5 is sent as x = 87.5.
        page->dragMove(100 + offset, 310);
        QSignalSpy handled(page.get(), &BlockPuzzleCaptchaPage::checkHandled);
        page->dragEnd();
        ASSERT_TRUE(handled.wait(5000));
    }

    std::string lastBody() const { return server.requests().back().body; }

    // Declared before the page, so it is destroyed after it and is there for the page's whole
    // life.
    ScriptedServer server;
    std::unique_ptr<BlockPuzzleCaptchaPage> page;
    QStringList successes;
    int failures = 0;
};

TEST_F(CaptchaPageScripted, SendsThePositionEncryptedAndHandsOverTheEncryptedVerification) {
    // Replaces the puzzle answer from SetUp, which the check would otherwise receive.
    server.reply(200, R"({"repCode":"0000","repData":{"result":true}})");
    QSignalSpy closed(page.get(), &BlockPuzzleCaptchaPage::closeRequested);
    drag(87.5);
    // Compared in encrypted form, so key order, spacing and number format must all match to the
    // character.
    const QString point = R"({"x":87.5,"y":5})";
    EXPECT_EQ(lastBody(), QStringLiteral(R"({"pointJson":"%1","captchaType":"blockPuzzle","token":"T1"})")
                              .arg(EncryptUtil::aesEncode(point, "1234567890abcdef"))
                              .toStdString());
    EXPECT_TRUE(page->showResult());
    EXPECT_TRUE(page->resultSuccess());
    EXPECT_EQ(page->sliderColor(), QColor(0x4C, 0xAF, 0x50));
    EXPECT_EQ(page->sliderIcon(), BlockPuzzleCaptchaPage::SliderIcon::Check);
    EXPECT_TRUE(successes.isEmpty()) << "the success action waits for the banner";

    ASSERT_TRUE(closed.wait(2000));
    // The verification joins token and point with three dashes and encrypts the whole with the
    // puzzle's key.
    EXPECT_EQ(successes, QStringList{EncryptUtil::aesEncode("T1---" + point, "1234567890abcdef")});
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(page->showResult());
}

TEST_F(CaptchaPageScripted, WithoutAKeyBothTextsGoPlain) {
    // The null key loads a second puzzle without the member, and the page must drop the key it got
    // in SetUp.
    loadPuzzle(puzzleAnswer("T2", QString(), pngBase64(310, 155)));
    EXPECT_EQ(page->secretKey(), "");
    server.reply(200, R"({"repCode":"0000","repData":{"result":true}})");
    QSignalSpy closed(page.get(), &BlockPuzzleCaptchaPage::closeRequested);
    drag(87.5);
    // pointJson is a string inside JSON, so the plain point appears with its quotes escaped.
    EXPECT_EQ(lastBody(), R"({"pointJson":"{\"x\":87.5,\"y\":5}","captchaType":"blockPuzzle","token":"T2"})");
    ASSERT_TRUE(closed.wait(2000));
    EXPECT_EQ(successes, QStringList{R"(T2---{"x":87.5,"y":5})"});
}

TEST_F(CaptchaPageScripted, TheOffsetStaysWithinThePicture) {
    page->dragStart(100);
    // 80 - 100 is -20, held at 0, where the slider stays white. Moving to 900 gives 800, held at
    // the drawn width of 310.
    page->dragMove(80, 310);
    EXPECT_EQ(page->sliderOffset(), 0);
    EXPECT_EQ(page->sliderColor(), QColor(Qt::white));
    page->dragMove(900, 310);
    EXPECT_EQ(page->sliderOffset(), 310);
    EXPECT_EQ(page->sliderColor(), QColor(0x44, 0x7A, 0xB2));
    // Returning to the left edge before release shows that the position sent is the last one, not
    // the furthest.
    page->dragMove(80, 310);
    server.reply(200, R"({"repCode":"6111","repData":{"result":false}})");
    QSignalSpy handled(page.get(), &BlockPuzzleCaptchaPage::checkHandled);
    page->dragEnd();
    ASSERT_TRUE(handled.wait(5000));
    EXPECT_NE(lastBody().find("\"token\":\"T1\""), std::string::npos);
    // Split at the quotes, the body's field 1 is the name pointJson, field 2 the colon and field 3
    // its value. Encrypted text has no quotes of its own, so the field is complete.
    const QString sent = QString::fromStdString(lastBody()).section('"', 3, 3);
    EXPECT_EQ(EncryptUtil::aesDecode(sent, "1234567890abcdef"), R"({"x":0.0,"y":5})");
}

TEST_F(CaptchaPageScripted, ADrawnPictureOfAnotherWidthIsMeasuredInPicturePixels) {
    server.reply(200, R"({"repCode":"6111","repData":{"result":false}})");
    page->dragStart(0);
    // The picture is 310 pixels wide but drawn at 620, so a drag of 310 means 310 * 310 / 620 =
    // 155 picture pixels.
    page->dragMove(310, 620);
    QSignalSpy handled(page.get(), &BlockPuzzleCaptchaPage::checkHandled);
    page->dragEnd();
    ASSERT_TRUE(handled.wait(5000));
    const QString sent = QString::fromStdString(lastBody()).section('"', 3, 3);
    EXPECT_EQ(EncryptUtil::aesDecode(sent, "1234567890abcdef"), R"({"x":155.0,"y":5})");
}

// Success takes status 200, the code 0000 and a true result together; each case breaks one of
// these and must count as a single failure.
TEST_F(CaptchaPageScripted, ARefusedOrUnreadableCheckShowsTheRedBannerThenANewPuzzle) {
    const struct {
        const char* name;
        int status;
        const char* body;
    } cases[] = {
        {"result false", 200, R"({"repCode":"0000","repData":{"result":false}})"},
        {"result missing", 200, R"({"repCode":"0000","repData":{}})"},
        {"other code", 200, R"({"repCode":"6111","repData":{"result":true}})"},
        {"no repData", 200, R"({"repCode":"0000"})"},
        {"status 500", 500, R"({"repCode":"0000","repData":{"result":true}})"},
    };
    for (const auto& c : cases) {
        failures = 0;
        server.reply(c.status, c.body);
        drag(40);
        EXPECT_TRUE(page->showResult()) << c.name;
        EXPECT_FALSE(page->resultSuccess()) << c.name;
        EXPECT_EQ(page->bannerText(), "验证失败") << c.name;
        EXPECT_EQ(page->sliderIcon(), BlockPuzzleCaptchaPage::SliderIcon::Cross) << c.name;

        // Set before the wait below runs the event loop again: the page asks for its new puzzle by
        // itself once the banner is over, and this is what it gets.
        server.reply(200, puzzleAnswer("NEW", "abcdefghijklmnop", pngBase64(310, 155)));
        QSignalSpy handled(page.get(), &BlockPuzzleCaptchaPage::puzzleHandled);
        ASSERT_TRUE(handled.wait(2000)) << c.name;
        EXPECT_EQ(page->token(), "NEW") << c.name;
        EXPECT_EQ(page->sliderOffset(), 0) << c.name;
        EXPECT_FALSE(page->showResult()) << c.name;
        EXPECT_EQ(failures, 1) << c.name;
        EXPECT_TRUE(successes.isEmpty()) << c.name;
        // Brings back the first token and key, so the next case does not start from "NEW".
        loadPuzzle(puzzleAnswer("T1", "1234567890abcdef", pngBase64(310, 155)));
    }
}

// Here the page gets no verdict at all, so unlike a refusal it shows no banner and does not call
// the failure action.
TEST_F(CaptchaPageScripted, ACheckWithoutAUsableAnswerAsksForANewPuzzleWithoutABanner) {
    const struct {
        const char* name;
        bool down;
        const char* body;
    } cases[] = {
        {"server down", true, ""},
        {"not JSON", false, "<html>oops</html>"},
        {"JSON but not an object", false, "[1,2]"},
    };
    for (const auto& c : cases) {
        // Nothing listens on that port, so the reply set below never reaches the page in this
        // case.
        if (c.down)
            HttpManager::baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(ScriptedServer::closedPort());
        server.reply(200, c.body);
        QSignalSpy puzzles(page.get(), &BlockPuzzleCaptchaPage::puzzleHandled);
        drag(40);
        EXPECT_FALSE(page->showResult()) << c.name;
        // Waits for the attempt to end, not for a usable puzzle: with the server down the second
        // request fails too.
        ASSERT_TRUE(puzzles.wait(2000)) << c.name;
        EXPECT_EQ(failures, 0) << c.name;
        EXPECT_TRUE(successes.isEmpty()) << c.name;
        HttpManager::baseUrl = server.url();
    }
}

// Token, picture and size stay together in every case. The key differs: an answer that cannot be
// read or shown leaves it, while a refusal or an error status clears it.
TEST_F(CaptchaPageScripted, AnUnusablePuzzleKeepsTheOneOnScreen) {
    const struct {
        const char* name;
        int status;
        std::string body;
        bool keyCleared;
    } cases[] = {
        {"not JSON", 200, "garbage", false},
        {"picture not decodable", 200, puzzleAnswer("BAD", "abcdefghijklmnop", "bm90IGEgcGljdHVyZQ=="),
         false},
        {"picture too large", 200, puzzleAnswer("BIG", "abcdefghijklmnop", pngBase64(5000, 10)), false},
        {"refused", 200, R"({"repCode":"6201","repData":null})", true},
        {"status 502", 502, "", true},
    };
    for (const auto& c : cases) {
        // Two of the cases clear the key, so each one starts from a complete puzzle again.
        loadPuzzle(puzzleAnswer("T1", "1234567890abcdef", pngBase64(310, 155)));
        const QString picture = page->originalImage();
        loadPuzzle(c.body, c.status);
        EXPECT_EQ(page->token(), "T1") << c.name;
        EXPECT_EQ(page->originalImage(), picture) << c.name;
        EXPECT_EQ(page->baseSize(), QSize(310, 155)) << c.name;
        EXPECT_EQ(page->secretKey(), c.keyCleared ? "" : "1234567890abcdef") << c.name;
    }
    loadPuzzle(puzzleAnswer("T1", "1234567890abcdef", pngBase64(310, 155)));
    // An unreachable server, unlike a 502, leaves the key in place.
    HttpManager::baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(ScriptedServer::closedPort());
    QSignalSpy handled(page.get(), &BlockPuzzleCaptchaPage::puzzleHandled);
    page->loadCaptcha();
    ASSERT_TRUE(handled.wait(5000));
    EXPECT_EQ(page->token(), "T1");
    EXPECT_EQ(page->secretKey(), "1234567890abcdef");
}

TEST_F(CaptchaPageScripted, RequestsCarryNoApplicationHeaders) {
    // The only request so far is the puzzle request made by SetUp.
    const RecordedRequest request = server.requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path(), "/admin-api/system/captcha/get");
    EXPECT_EQ(request.body, R"({"captchaType":"blockPuzzle"})");
    EXPECT_FALSE(request.hasHeader("Authorization"));
    EXPECT_FALSE(request.hasHeader("ak"));
    EXPECT_FALSE(request.hasHeader("terminal"));
}

TEST_F(CaptchaPageScripted, CloseEndsThePageWithoutEitherAction) {
    QSignalSpy closed(page.get(), &BlockPuzzleCaptchaPage::closeRequested);
    page->close();
    // Checked without waiting, so the signal has to be emitted within close() itself.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(successes.isEmpty());
    EXPECT_EQ(failures, 0);
}

}  // namespace
