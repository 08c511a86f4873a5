#pragma once

#include <QColor>
#include <QQuickAsyncImageProvider>
#include <QThreadPool>
#include <optional>

class QIODevice;

// Decodes a cached picture (a file, or bytes the picture cache holds in memory) cropped to fill the requested
// size, with its corners rounded, so that rounded covers need no offscreen layer each. Ids read
// "RADIUS/SOURCE-URL", the radius in the requested size's pixels, or "RADIUS,FROM,TO,RRGGBB/SOURCE-URL" for a
// picture with a vertical fade to the colour laid over it from row FROM to row TO (rows of the decoded
// picture). Pictures decode on a pool of their own, several at a time, off the GUI thread and off the one
// thread Qt Quick loads pictures on.
class RoundedPictureProvider : public QQuickAsyncImageProvider {
public:
    static constexpr const char* name = "rounded";

    // A fade from transparent at row `from` to `color` at row `to`, as a Rectangle with that gradient over
    // the picture would draw it.
    struct Fade {
        qreal from = 0;
        qreal to = 0;
        QColor color;
    };

    RoundedPictureProvider();

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

    // The picture an id names, at `requestedSize`; a null image when it cannot be read.
    static QImage decode(const QString& id, const QSize& requestedSize);
    // The picture at `path` scaled to cover `box`, cropped to it, corners of `radius` made transparent. A
    // null image when the file cannot be read.
    static QImage rounded(const QString& path, QSize box, qreal radius, const std::optional<Fade>& fade = {});
    static QImage rounded(QIODevice* device, QSize box, qreal radius, const std::optional<Fade>& fade = {});

    // Decoders at work at once: enough to fill a screen of covers quickly, few enough to leave the GUI thread
    // its cores.
    static int decoderCount();

private:
    QThreadPool _decoders;
};
