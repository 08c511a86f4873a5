#pragma once

#include <QQuickImageProvider>

class QIODevice;

// Decodes a cached picture (a file, or bytes the picture cache holds in memory) cropped to fill the requested
// size, with its corners rounded, so that rounded covers need no offscreen layer each. Ids read
// "RADIUS/SOURCE-URL", the radius in the requested size's pixels.
class RoundedPictureProvider : public QQuickImageProvider {
public:
    static constexpr const char* name = "rounded";

    RoundedPictureProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The picture at `path` scaled to cover `box`, cropped to it, corners of `radius` made transparent. A
    // null image when the file cannot be read.
    static QImage rounded(const QString& path, QSize box, qreal radius);
    static QImage rounded(QIODevice* device, QSize box, qreal radius);
};
