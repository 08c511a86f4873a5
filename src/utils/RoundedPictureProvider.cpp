#include "RoundedPictureProvider.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

RoundedPictureProvider::RoundedPictureProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQuickImageProvider::ForceAsynchronousImageLoading) {}

QImage RoundedPictureProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    const qreal radius = id.left(slash).toDouble();
    const QUrl file(id.mid(slash + 1));
    QImage image = file.isLocalFile() ? rounded(file.toLocalFile(), requestedSize, radius) : QImage();
    if (size) *size = image.size();
    return image;
}

QImage RoundedPictureProvider::rounded(const QString& path, QSize box, qreal radius) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (!natural.isValid()) return {};
    if (!box.isValid() || box.isEmpty()) box = natural;
    // Decode only what covers the box, then cut the middle out of it.
    const QSize covering = natural.scaled(box, Qt::KeepAspectRatioByExpanding);
    reader.setScaledSize(covering);
    reader.setScaledClipRect(
        QRect(QPoint((covering.width() - box.width()) / 2, (covering.height() - box.height()) / 2), box));
    const QImage picture = reader.read();
    if (picture.isNull()) return {};
    QImage out(box, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(box)), radius, radius);
    painter.setClipPath(shape);
    painter.drawImage(QPoint(0, 0), picture);
    return out;
}
