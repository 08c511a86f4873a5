#include "PictureCache.h"

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "Config.h"

Q_LOGGING_CATEGORY(lcPicture, "tangliguo.picture", QtInfoMsg)

class PictureCache::Pending : public QObject {
    Q_OBJECT
signals:
    void done(const QString& path);
};

PictureCache& PictureCache::instance() {
    static PictureCache cache;
    return cache;
}

PictureCache::PictureCache() {
    setFolder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pictures"));
}

void PictureCache::setFolder(const QString& folder) {
    _folder = folder;
    _known.clear();
    _pruned = false;
}

QString PictureCache::_pathOf(const QString& url) const {
    const QByteArray digest = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex();
    return _folder + QLatin1Char('/') + QString::fromLatin1(digest);
}

QCoro::Task<QString> PictureCache::fetch(QString url) {
    const auto known = _known.constFind(url);
    if (known != _known.constEnd()) co_return known.value();
    const QString path = _pathOf(url);
    if (QFileInfo::exists(path)) {
        _known.insert(url, path);
        co_return path;
    }
    // Covers repeat across lists: one download per address however many views wait for it.
    if (auto pending = _pending.value(url)) {
        const QString joined = co_await qCoro(pending.get(), &Pending::done);
        co_return joined;
    }
    auto pending = std::make_shared<Pending>();
    _pending.insert(url, pending);
    const QString stored = co_await _download(url);
    _pending.remove(url);
    if (!stored.isEmpty()) _known.insert(url, stored);
    emit pending->done(stored);
    co_return stored;
}

QCoro::Task<QString> PictureCache::_download(QString url) {
    const QUrl address(url);
    if (!address.isValid() ||
        (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))) {
        qCDebug(lcPicture) << "not a picture address" << address.scheme();
        co_return QString();
    }
    _pruneOnce();
    for (int attempt = 0; attempt <= retries; ++attempt) {
        if (attempt > 0) {
            QTimer delay;
            delay.setSingleShot(true);
            delay.start(retryDelayMs);
            co_await delay;
        }
        const QByteArray bytes = co_await _get(url);
        if (!_isPicture(bytes)) continue;
        QDir().mkpath(_folder);
        QSaveFile file(_pathOf(url));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            qCWarning(lcPicture) << "cannot keep a picture in" << _folder;
            co_return QString();
        }
        co_return _pathOf(url);
    }
    qCDebug(lcPicture) << "gave up on" << url;
    co_return QString();
}

QCoro::Task<QByteArray> PictureCache::_get(QString url) {
    ++_requestCount;
    qCDebug(lcPicture) << "download" << url;
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(Config::instance().requestTimeoutMs);
    QPointer<QNetworkReply> reply = _network.get(request);
    const qint64 limit = maxBytes;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64) {
        if (received > limit) reply->abort();
    });
    co_await qCoro(reply.data()).waitForFinished();
    if (!reply) co_return QByteArray();
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) co_return QByteArray();
    co_return reply->readAll();
}

bool PictureCache::_isPicture(const QByteArray& bytes) const {
    if (bytes.isEmpty()) return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    return reader.canRead() && size.isValid() && qint64(size.width()) * size.height() <= maxPixels;
}

void PictureCache::_pruneOnce() {
    if (_pruned) return;
    _pruned = true;
    QFileInfoList files = QDir(_folder).entryInfoList(QDir::Files, QDir::Time);
    qint64 total = 0;
    for (const QFileInfo& file : files) total += file.size();
    if (total <= diskBudgetBytes) return;
    // Newest first in the listing: drop the oldest until a quarter of the budget is free again.
    while (!files.isEmpty() && total > diskBudgetBytes * 3 / 4) {
        const QFileInfo oldest = files.takeLast();
        total -= oldest.size();
        QFile::remove(oldest.absoluteFilePath());
    }
}

#include "PictureCache.moc"
