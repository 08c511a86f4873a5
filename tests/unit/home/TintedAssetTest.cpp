/*
 * Checks the recolouring of picture assets in two steps: the blend itself on small filled images,
 * and the parsing of ids that pair a colour with a file name. Ids that cannot be resolved must
 * give a null image.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "TintedAssetProvider.h"

namespace {

// The same blend a colour overlay gives: mix(picture, colour × picture's alpha, colour's alpha).
TEST(TintedAssetTest, ColourLiesOverTheShapeOnly) {
    const struct {
        QRgb picture;  // unpremultiplied
        QColor color;
        QRgb expected;  // unpremultiplied, each channel within 2
    } cases[] = {
        {qRgba(255, 255, 255, 255), QColor(255, 233, 194), qRgba(255, 233, 194, 255)},
        {qRgba(0, 0, 0, 0), QColor(255, 233, 194), qRgba(0, 0, 0, 0)},
        {qRgba(255, 255, 255, 128), QColor(255, 0, 0), qRgba(255, 0, 0, 128)},
        // White at 60 % over blue keeps 40 % of the blue.
        {qRgba(0, 0, 255, 255), QColor(255, 255, 255, 153), qRgba(153, 153, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QColor::fromRgba(c.picture).name(QColor::HexArgb).toStdString() + " under " +
                     c.color.name(QColor::HexArgb).toStdString());
        QImage picture(2, 2, QImage::Format_ARGB32);
        picture.fill(QColor::fromRgba(c.picture));
        // Converting to ARGB32 yields unpremultiplied channels, the form of the expected values;
        // rounding on the way is why the checks allow a difference of 2.
        const QImage tinted =
            TintedAssetProvider::tinted(picture, c.color).convertToFormat(QImage::Format_ARGB32);
        const QRgb got = tinted.pixel(1, 1);
        EXPECT_NEAR(qAlpha(got), qAlpha(c.expected), 2);
        // A fully transparent pixel has no meaningful colour, so only its alpha is compared.
        if (qAlpha(c.expected) == 0) continue;
        EXPECT_NEAR(qRed(got), qRed(c.expected), 2);
        EXPECT_NEAR(qGreen(got), qGreen(c.expected), 2);
        EXPECT_NEAR(qBlue(got), qBlue(c.expected), 2);
    }
}

TEST(TintedAssetTest, BadIdsGiveNoPicture) {
    TintedAssetProvider provider;
    QSize size;
    // In turn: nothing at all, a colour without a file, a colour that does not parse, and a file
    // that does not exist.
    for (const char* id : {"", "ffe9c2", "nothex/mine_history.png", "ffe9c2/no_such_asset.png"}) {
        EXPECT_TRUE(provider.requestImage(id, &size, {}).isNull()) << id;
    }
}

}  // namespace
