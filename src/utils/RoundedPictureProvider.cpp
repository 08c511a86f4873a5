#include "RoundedPictureProvider.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include "PictureCache.h"

RoundedPictureProvider::RoundedPictureProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQuickImageProvider::ForceAsynchronousImageLoading) {}

QImage RoundedPictureProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    const qreal radius = id.left(slash).toDouble();
    const QUrl source(id.mid(slash + 1));
    QImage image;
    if (source.isLocalFile()) {
        image = rounded(source.toLocalFile(), requestedSize, radius);
    } else if (source.scheme() == QLatin1String(PictureCache::heldScheme)) {
        QByteArray bytes = PictureCache::held(source.path());
        QBuffer buffer(&bytes);
        image = rounded(&buffer, requestedSize, radius);
    }
    if (size) *size = image.size();
    return image;
}

QImage RoundedPictureProvider::rounded(const QString& path, QSize box, qreal radius) {
    QFile file(path);
    return rounded(&file, box, radius);
}

QImage RoundedPictureProvider::rounded(QIODevice* device, QSize box, qreal radius) {
    if (!device->open(QIODevice::ReadOnly)) return {};
    QImageReader reader(device);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (!natural.isValid()) return {};
    // A width alone keeps the picture's shape.
    if (box.width() > 0 && box.height() <= 0)
        box.setHeight(qMax(1, qRound(qreal(natural.height()) * box.width() / natural.width())));
    if (!box.isValid() || box.isEmpty()) box = natural;
    // Decode only what covers the box, then cut the middle out of it.
    const QSize covering = natural.scaled(box, Qt::KeepAspectRatioByExpanding);
    reader.setScaledSize(covering);
    reader.setScaledClipRect(
        QRect(QPoint((covering.width() - box.width()) / 2, (covering.height() - box.height()) / 2), box));
    const QImage picture = reader.read();
    if (picture.isNull()) return {};
    // Square corners on an opaque picture: kept opaque, so that the scene draws nothing beneath it.
    if (radius <= 0 && !picture.hasAlphaChannel()) return picture.convertToFormat(QImage::Format_RGB32);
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
