#include "RoundedPictureProvider.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRunnable>
#include <QUrl>

#include "PictureCache.h"

namespace {

// What Qt Quick waits on for one picture. It takes the decoded picture from `Decoding` through a queued
// signal, so a response that Qt Quick drops while the picture still decodes is never touched after.
class Response : public QQuickImageResponse {
    Q_OBJECT
public:
    void take(const QImage& image) {
        _image = image;
        emit finished();
    }

    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(_image);
    }

    QString errorString() const override {
        return _image.isNull() ? QStringLiteral("the picture cannot be read") : QString();
    }

private:
    QImage _image;
};

// The decoding itself, on a thread of the provider's pool.
class Decoding : public QObject, public QRunnable {
    Q_OBJECT
public:
    Decoding(QString id, QSize requestedSize) : _id(std::move(id)), _requestedSize(requestedSize) {}

    void run() override { emit decoded(RoundedPictureProvider::decode(_id, _requestedSize)); }

signals:
    void decoded(const QImage& image);

private:
    const QString _id;
    const QSize _requestedSize;
};

std::optional<RoundedPictureProvider::Fade> fadeOf(const QStringList& options) {
    if (options.size() != 4) return std::nullopt;
    RoundedPictureProvider::Fade fade{options[1].toDouble(), options[2].toDouble(),
                                      QColor(QLatin1Char('#') + options[3])};
    if (!fade.color.isValid() || fade.to <= fade.from) return std::nullopt;
    return fade;
}

}  // namespace

RoundedPictureProvider::RoundedPictureProvider() {
    _decoders.setMaxThreadCount(decoderCount());
    _decoders.setObjectName(QStringLiteral("picture decoders"));
}

int RoundedPictureProvider::decoderCount() {
    return qBound(1, QThread::idealThreadCount() - 1, 4);
}

QQuickImageResponse* RoundedPictureProvider::requestImageResponse(const QString& id,
                                                                  const QSize& requestedSize) {
    auto* response = new Response;
    auto* decoding = new Decoding(id, requestedSize);
    QObject::connect(decoding, &Decoding::decoded, response, &Response::take, Qt::QueuedConnection);
    _decoders.start(decoding);
    return response;
}

QImage RoundedPictureProvider::decode(const QString& id, const QSize& requestedSize) {
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    const QStringList options = id.left(slash).split(QLatin1Char(','));
    const qreal radius = options.value(0).toDouble();
    const std::optional<Fade> fade = fadeOf(options);
    const QUrl source(id.mid(slash + 1));
    if (source.isLocalFile()) return rounded(source.toLocalFile(), requestedSize, radius, fade);
    if (source.scheme() == QLatin1String(PictureCache::heldScheme)) {
        QByteArray bytes = PictureCache::held(source.path());
        QBuffer buffer(&bytes);
        return rounded(&buffer, requestedSize, radius, fade);
    }
    return {};
}

QImage RoundedPictureProvider::rounded(const QString& path, QSize box, qreal radius,
                                       const std::optional<Fade>& fade) {
    QFile file(path);
    return rounded(&file, box, radius, fade);
}

QImage RoundedPictureProvider::rounded(QIODevice* device, QSize box, qreal radius,
                                       const std::optional<Fade>& fade) {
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
    QImage picture = reader.read();
    if (picture.isNull()) return {};
    // Square corners on an opaque picture: kept opaque, so that the scene draws nothing beneath it.
    const bool opaque = radius <= 0 && !picture.hasAlphaChannel();
    QImage out(box, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (opaque && !fade) return picture.convertToFormat(QImage::Format_RGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    if (radius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(box)), radius, radius);
        painter.setClipPath(shape);
    }
    painter.drawImage(QPoint(0, 0), picture);
    // Laid over once here rather than drawn over the picture in every frame the picture moves in.
    if (fade) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        QLinearGradient gradient(QPointF(0, fade->from), QPointF(0, fade->to));
        gradient.setColorAt(0, Qt::transparent);
        gradient.setColorAt(1, fade->color);
        painter.fillRect(QRectF(0, fade->from, box.width(), fade->to - fade->from), gradient);
    }
    return out;
}

#include "RoundedPictureProvider.moc"
