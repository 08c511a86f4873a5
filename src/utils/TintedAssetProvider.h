#pragma once

#include <QColor>
#include <QQuickImageProvider>

// An asset picture with a colour laid over its shape, drawn once in memory: a colour overlay effect would
// need a shader, which Qt Quick's software renderer does not run, and an offscreen layer per icon elsewhere.
// Ids read "RRGGBB/NAME" or "AARRGGBB/NAME", NAME being the file under the assets' image folder.
class TintedAssetProvider : public QQuickImageProvider {
public:
    static constexpr const char* name = "tinted";

    TintedAssetProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // `picture` with `color` over its shape: a colour of alpha a keeps 1 - a of the picture underneath, as a
    // colour overlay does. Pixels outside the shape stay transparent.
    static QImage tinted(const QImage& picture, const QColor& color);
};
