/*
 * Loads an image from the app's resources, scales it on request and paints a colour over its
 * opaque parts, with colour and file name both taken from the id.
 */
#include "TintedAssetProvider.h"

#include <QPainter>

TintedAssetProvider::TintedAssetProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage TintedAssetProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    // Eight digits put alpha first: "80FF0000" is red at about half strength.
    const QColor color(QLatin1Char('#') + id.left(slash));
    QImage picture(QStringLiteral(":/assets/images/") + id.mid(slash + 1));
    // An id without a slash is refused here, before the size is reported.
    if (slash < 0 || !color.isValid() || picture.isNull()) return {};
    if (requestedSize.isValid()) {
        picture = picture.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QImage image = tinted(picture, color);
    if (size) *size = image.size();
    return image;
}

QImage TintedAssetProvider::tinted(const QImage& picture, const QColor& color) {
    // The conversion ensures an alpha channel, which source-atop needs to spare the transparent
    // pixels.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Source-atop: the colour where the picture is, weighted by the colour's alpha, the picture kept beneath.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(image.rect(), color);
    return image;
}
