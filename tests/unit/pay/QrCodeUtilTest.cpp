/*
 * Checks the QR encoder from outside, by drawing its symbols and having the zbarimg program read
 * them back, and from inside, by the version chosen for a given length. The round trip needs
 * zbarimg on the path.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "PurchaseHelper.h"
#include "QrCodeUtil.h"

namespace {

// The symbol as a picture a reader can take: 4 pixels a module and a 4-module quiet zone.
QImage draw(const QrCodeUtil::Symbol& symbol) {
    const int scale = 4, quiet = 4;
    // A version 1 symbol is 21 modules wide, giving (21 + 8) * 4 = 116 pixels a side.
    const int side = (symbol.width + 2 * quiet) * scale;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    for (int y = 0; y < symbol.width; ++y)
        for (int x = 0; x < symbol.width; ++x)
            if (symbol.modules.at(y * symbol.width + x))
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        image.setPixel((quiet + x) * scale + dx, (quiet + y) * scale + dy, qRgb(0, 0, 0));
    return image;
}

TEST(QrCodeUtil, DecodesBackToTheText) {
    QTemporaryDir dir;
    const QString texts[] = {
        "http://127.0.0.1:8080/pay/0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
        "糖栗果 支付",
        "x",
    };
    for (const QString& text : texts) {
        const QrCodeUtil::Symbol symbol = QrCodeUtil::buildQrCode(text);
        // Width grows by 4 modules per version, and the modules form one square array stored row
        // by row.
        ASSERT_EQ(symbol.width, 17 + 4 * symbol.version) << text.toStdString();
        ASSERT_EQ(symbol.modules.size(), symbol.width * symbol.width);
        const QString file = dir.filePath("code.png");
        ASSERT_TRUE(draw(symbol).save(file));
        QProcess zbar;
        // Binary mode and raw output keep the bytes as encoded, so non-Latin text compares as
        // UTF-8.
        zbar.start("zbarimg", {"--quiet", "--raw", "-Sbinary", file});
        ASSERT_TRUE(zbar.waitForFinished(10000));
        EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()), text) << text.toStdString();
    }
}

// Pairs such as 7 and 8, or 14 and 15 bytes, sit on either side of a version's limit.
TEST(QrCodeUtil, TakesTheSmallestVersionAtLevelH) {
    const struct {
        int bytes;
        int version;
    } cases[] = {{7, 1}, {8, 2}, {14, 2}, {15, 3}, {90, 9}, {1273, 40}};
    for (const auto& c : cases)
        EXPECT_EQ(QrCodeUtil::buildQrCode(QString(c.bytes, 'a')).version, c.version) << c.bytes;
}

// The capacity itself still fits; one byte more gives an empty symbol.
TEST(QrCodeUtil, EmptyOrOversizedTextGivesNoSymbol) {
    EXPECT_TRUE(QrCodeUtil::buildQrCode("").modules.isEmpty());
    EXPECT_FALSE(QrCodeUtil::buildQrCode(QString(OrderPipeline::qrCapacityBytes, 'a')).modules.isEmpty());
    EXPECT_TRUE(QrCodeUtil::buildQrCode(QString(OrderPipeline::qrCapacityBytes + 1, 'a')).modules.isEmpty());
}

}  // namespace
