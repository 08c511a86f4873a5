#include "WidgetUtil.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {
// Captcha pictures are a few hundred pixels wide; a header claiming more is not decoded at all.
constexpr int maxSide = 4096;
}  // namespace

std::optional<QRect> WidgetUtil::getImageWH(const QByteArray& picture) {
    QBuffer buffer;
    buffer.setData(picture);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize announced = reader.size();
    if (!announced.isValid() || announced.width() > maxSide || announced.height() > maxSide)
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return QRect(0, 0, image.width(), image.height());
}
