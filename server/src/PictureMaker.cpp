/*
 * Paints every picture in memory with QPainter and either writes it to a path or, for captcha
 * puzzles, returns it as PNG bytes. Covers, banners and icons take their colours from a hue, so
 * the same arguments give the same layout, while puzzles draw their colours and positions from
 * Crypto's random numbers. The helpers at the top supply fonts, gradients, the jigsaw outline and
 * encoding. A puzzle cuts its piece out of the background before the gap is painted there, and
 * that order must stay.
 */
#include "PictureMaker.h"

#include <qrencode.h>

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "Crypto.h"

namespace {

const char* const fontFamily = "Noto Sans CJK SC";

// Sized in pixels, not points, so text fits its fixed rectangles whatever the screen resolution.
QFont font(int pixelSize, bool bold) {
    QFont result(fontFamily);
    result.setPixelSize(pixelSize);
    result.setBold(bold);
    return result;
}

// Hues wrap around the colour circle: 340 runs to 30. The hue must not be negative, as % keeps the
// sign and fromHsv() accepts no such value.
QLinearGradient diagonal(const QRect& rect, int hue) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, QColor::fromHsv(hue % 360, 170, 200));
    gradient.setColorAt(1, QColor::fromHsv((hue + 50) % 360, 220, 70));
    return gradient;
}

// Five faint circles spread by fixed multipliers instead of random numbers, so a hue gives the
// same pattern each time. On a 360x480 cover with hue 70 the first has size 240 and its corner at
// (-84, -10); circles may run over the edge.
void drawRings(QPainter& painter, const QRect& rect, int hue) {
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        QColor color = QColor::fromHsv((hue + i * 25) % 360, 120, 255, 40);
        painter.setBrush(color);
        const int size = rect.height() * (3 + i) / 6;
        const int x = rect.width() * ((hue / 7 + i * 37) % 100) / 100 - size / 2;
        const int y = rect.height() * ((hue / 3 + i * 53) % 100) / 100 - size / 2;
        painter.drawEllipse(x, y, size, size);
    }
}

// 88 is the JPG quality; for PNG, which is lossless, it affects only compression.
bool save(const QImage& image, const std::string& path, const char* format) {
    return image.save(QString::fromStdString(path), format, 88);
}

std::string pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A jigsaw piece: a square with a round knob on its top and on its right side.
QPainterPath pieceShape(int x, int y, int side) {
    // With side 40 the knobs have radius 10 and the square starts 10 below y, so the shape fills x
    // to x + 50 and y to y + 50. puzzle() relies on this extent.
    const int knob = side / 4;
    QPainterPath square;
    square.addRect(x, y + knob, side, side);
    QPainterPath top;
    top.addEllipse(QPointF(x + side / 2.0, y + knob), knob, knob);
    QPainterPath right;
    right.addEllipse(QPointF(x + side, y + knob + side / 2.0), knob, knob);
    // A real union, not three shapes in one path: the outline is stroked later and would otherwise
    // show lines inside the piece.
    return square.united(top).united(right);
}

QImage puzzleBackground() {
    QImage image(PictureMaker::puzzleWidth, PictureMaker::puzzleHeight, QImage::Format_ARGB32_Premultiplied);
    const int hue = Crypto::randomInt(0, 359);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(image.rect(), diagonal(image.rect(), hue));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        painter.setBrush(QColor::fromHsv(Crypto::randomInt(0, 359), 150, 230, 110));
        const int size = Crypto::randomInt(18, 70);
        // Starting points left of and above the picture let shapes be cut off by its edges.
        const int x = Crypto::randomInt(-20, image.width());
        const int y = Crypto::randomInt(-20, image.height());
        if (i % 2 == 0) {
            painter.drawEllipse(x, y, size, size);
        } else {
            painter.drawRect(x, y, size, size / 2);
        }
    }
    // Hills along the bottom give the gap an edge to line up with.
    QPainterPath hills;
    hills.moveTo(0, image.height());
    // 310 is ten steps of 31, so the last point falls exactly on the right edge. Another width or
    // step could leave a slanted end.
    for (int x = 0; x <= image.width(); x += 31) hills.lineTo(x, image.height() - Crypto::randomInt(25, 60));
    hills.lineTo(image.width(), image.height());
    painter.setBrush(QColor::fromHsv((hue + 180) % 360, 120, 110, 200));
    painter.drawPath(hills);
    return image;
}

}  // namespace

bool PictureMaker::cover(const std::string& path, const std::string& title, const std::string& channel,
                         int hue) {
    // No alpha channel, since JPG cannot store one. A new QImage holds undefined pixels, so the
    // gradient must cover all of it before anything else is drawn.
    QImage image(360, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(image.rect(), diagonal(image.rect(), hue));
    drawRings(painter, image.rect(), hue);

    painter.setPen(QColor(255, 255, 255, 230));
    painter.setFont(font(26, false));
    painter.drawText(QRect(24, 24, 312, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(channel));

    painter.setPen(Qt::white);
    // size() counts UTF-16 units. Seven characters still get 52 pixels, eight get 40; about six
    // full-width characters fit a 312 pixel line at the larger size, seven at the smaller, and the
    // rest wraps.
    painter.setFont(font(QString::fromStdString(title).size() > 7 ? 40 : 52, true));
    painter.drawText(QRect(24, 110, 312, 240), Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromStdString(title));
    painter.end();
    return save(image, path, "JPG");
}

bool PictureMaker::banner(const std::string& path, int hue) {
    QImage image(1600, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Sky, from the hue at the top to a warmer tone at the horizon.
    QLinearGradient sky(0, 0, 0, image.height());
    // Keep the hue non-negative here as well; the sun's position and the hills also depend on it.
    sky.setColorAt(0, QColor::fromHsv(hue % 360, 150, 190));
    sky.setColorAt(1, QColor::fromHsv((hue + 30) % 360, 110, 230));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    // A low sun, tinted so that it never reads as a white caption.
    QRadialGradient sun(QPointF(1100 + hue % 300, 250), 130);
    sun.setColorAt(0, QColor::fromHsv((hue + 40) % 360, 120, 250));
    // Same colour as the centre but with alpha 0, so the sun fades into the sky without a rim of
    // another tint.
    sun.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 120, 250, 0));
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(1100 + hue % 300, 250), 130, 130);
    // Three ranges of hills, darker towards the front.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hills;
        // Base lines lie at 330, 420 and 510, and each later layer paints over the foot of the one
        // behind it.
        const int base = 330 + layer * 90;
        hills.moveTo(0, image.height());
        for (int x = 0; x <= image.width(); x += 40) {
            // A repeatable jumble from 0 to 89 that stands in for random heights. With hue 0, the
            // second layer begins at 7 * 37 % 90 = 79, which puts its first point at 420 - 79 =
            // 341.
            const int wave = ((x / 40 + hue + layer * 7) * 37) % 90;
            hills.lineTo(x, base - wave);
        }
        hills.lineTo(image.width(), image.height());
        painter.setBrush(QColor::fromHsv((hue + 120 + layer * 15) % 360, 140, 150 - layer * 40));
        painter.drawPath(hills);
    }
    painter.end();
    return save(image, path, "JPG");
}

bool PictureMaker::icon(const std::string& path, const std::string& glyph, int hue) {
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    // Clears the undefined pixels; the corners outside the circle stay transparent, which is why
    // icons are saved as PNG.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(hue % 360, 200, 240));
    painter.drawEllipse(4, 4, 72, 72);
    painter.setPen(Qt::white);
    painter.setFont(font(40, true));
    painter.drawText(image.rect(), Qt::AlignCenter, QString::fromStdString(glyph));
    painter.end();
    return save(image, path, "PNG");
}

bool PictureMaker::avatar(const std::string& path) {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient background(128, 100, 200);
    background.setColorAt(0, QColor(0xF6, 0xD3, 0x65));
    background.setColorAt(1, QColor(0xE0, 0x8E, 0x3C));
    painter.fillRect(image.rect(), background);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawEllipse(QPoint(128, 98), 50, 50);
    // The shoulders reach down to 310 and are cut off by the lower edge at 256.
    painter.drawEllipse(QRect(40, 160, 176, 150));
    painter.end();
    return save(image, path, "PNG");
}

bool PictureMaker::serviceQr(const std::string& path, const std::string& content) {
    // Version 0 lets the library pick the smallest symbol that holds the content, and level H is
    // its strongest error correction. Content too long for any symbol gives null.
    QRcode* code = QRcode_encodeString8bit(content.c_str(), 0, QR_ECLEVEL_H);
    if (code == nullptr) return false;
    const int modules = code->width;
    const int scale = 10;
    // Four modules of white on each side are the quiet zone scanners expect. A code of 25 modules
    // becomes 250 + 2 * 40 = 330 pixels wide.
    const int margin = 4 * scale;
    QImage image(modules * scale + 2 * margin, modules * scale + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // Only the lowest bit says whether a module is black; the other bits describe its role
            // in the symbol.
            if (code->data[y * modules + x] & 1) {
                painter.fillRect(margin + x * scale, margin + y * scale, scale, scale, Qt::black);
            }
        }
    }
    painter.end();
    // The code belongs to the caller and is released before saving, so a failed save does not leak
    // it.
    QRcode_free(code);
    return save(image, path, "JPG");
}

PictureMaker::Puzzle PictureMaker::puzzle() {
    const int side = 40;
    const int knob = side / 4;
    // 40 + 10 + 2 = 52: square, right knob and room for the outline.
    const int pieceWidth = side + knob + 2;
    Puzzle result;
    // x lies between 72 and 254. The lower bound keeps the gap clear of a piece resting at the
    // left edge, 52 pixels wide, by 20 more; the upper one keeps knob and outline inside the 310
    // pixels.
    result.x = Crypto::randomInt(pieceWidth + 20, puzzleWidth - pieceWidth - 4);
    // Between 4 and 101, so that the shape's 50 pixels end at 151 at most, within the height of
    // 155.
    result.y = Crypto::randomInt(4, puzzleHeight - side - knob - 4);
    const QPainterPath gap = pieceShape(result.x, result.y, side);

    QImage background = puzzleBackground();
    // As tall as the background, with the piece already at the gap's height, so only a horizontal
    // move is needed to fit it.
    QImage piece(pieceWidth, puzzleHeight, QImage::Format_ARGB32_Premultiplied);
    piece.fill(Qt::transparent);
    {
        QPainter painter(&piece);
        painter.setRenderHint(QPainter::Antialiasing);
        // Shape and background shift left by the same amount: with x = 100, background column 100
        // lands in column 0 of the piece. This must happen while the background is still without
        // its gap, or the piece would carry the dark shade.
        painter.setClipPath(gap.translated(-result.x, 0));
        painter.drawImage(-result.x, 0, background);
        // Clipping would cut away the outer half of the outline, which is centred on the shape's
        // edge.
        painter.setClipping(false);
        painter.setPen(QPen(QColor(255, 255, 255, 230), 2));
        painter.drawPath(gap.translated(-result.x, 0));
    }
    {
        QPainter painter(&background);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 200), 2));
        // Half-transparent black, so the scenery stays visible in the gap.
        painter.setBrush(QColor(0, 0, 0, 140));
        painter.drawPath(gap);
    }
    // Encoded after both painters have gone out of scope and finished their drawing.
    result.backgroundPng = pngBytes(background);
    result.piecePng = pngBytes(piece);
    return result;
}
