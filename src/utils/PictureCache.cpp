#include "PictureCache.h"

#include <qcoro/qcorofuture.h>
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
#include <QtConcurrent/QtConcurrentRun>

#include "Config.h"
#include "DeleteLater.h"
#include "HttpAddress.h"
#include "Preconnect.h"
#include "ReplyGuard.h"

// Debug messages, such as those for addresses given up on, stay off unless logging rules enable
// them.
Q_LOGGING_CATEGORY(lcPicture, "tangliguo.picture", QtInfoMsg)

class PictureCache::Pending : public QObject {
    Q_OBJECT
signals:
    void done(const QUrl& source);
};

QMutex PictureCache::_heldMutex;
QHash<QString, QByteArray> PictureCache::_held;
QStringList PictureCache::_heldOrder;
qint64 PictureCache::_heldBytes = 0;

PictureCache& PictureCache::instance() {
    static PictureCache cache;
    return cache;
}

PictureCache::PictureCache() {
    // One at a time, in the order the covers came in.
    _writer.setMaxThreadCount(1);
    _writer.setObjectName(QStringLiteral("picture writer"));
    setFolder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pictures"));
}

void PictureCache::setFolder(const QString& folder) {
    _folder = folder;
    // The new folder's size is unknown, so the next file kept there triggers a measurement.
    _diskBytes = -1;
    forgetMemory();
}

void PictureCache::forgetMemory() {
    // Cleared along with the held bytes, since its entries may be URLs that point at them.
    _known.clear();
    QMutexLocker lock(&_heldMutex);
    _held.clear();
    _heldOrder.clear();
    _heldBytes = 0;
}

QByteArray PictureCache::held(const QString& name) {
    QMutexLocker lock(&_heldMutex);
    return _held.value(name);
}

QString PictureCache::_nameOf(const QString& url) const {
    // The hash gives a file name of fixed length without characters a path could trip over,
    // whatever the address contains.
    return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QCoro::Task<QUrl> PictureCache::fetch(QString url) {
    const auto known = _known.constFind(url);
    if (known != _known.constEnd()) co_return known.value();
    const QString path = _folder + QLatin1Char('/') + _nameOf(url);
    // An empty file is no picture: fetched again.
    if (QFileInfo(path).size() > 0) {
        const QUrl file = QUrl::fromLocalFile(path);
        _known.insert(url, file);
        co_return file;
    }
    // Covers repeat across lists: one download per address however many views wait for it.
    if (auto pending = _pending.value(url)) {
        const QUrl joined = co_await qCoro(pending.get(), &Pending::done);
        co_return joined;
    }
    auto pending = std::make_shared<Pending>();
    _pending.insert(url, pending);
    const QUrl stored = co_await _download(url);
    _pending.remove(url);
    if (!stored.isEmpty()) _known.insert(url, stored);
    emit pending->done(stored);
    co_return stored;
}

QCoro::Task<QUrl> PictureCache::_download(QString url) {
    const QUrl address(url);
    if (!isHttpAddress(address)) {
        qCDebug(lcPicture) << "not a picture address" << address.scheme();
        co_return QUrl();
    }
    for (int attempt = 0; attempt <= retries; ++attempt) {
        // The first request goes out once the current frame is drawn: a row of covers made for a frame
        // does not also send its requests in it.
        QTimer delay;
        delay.setSingleShot(true);
        delay.start(attempt > 0 ? retryDelayMs : 0);
        co_await delay;
        const QByteArray bytes = co_await _get(url);
        if (bytes.isEmpty()) continue;
        const QString path = _folder + QLatin1Char('/') + _nameOf(url);
        // Checked and written on the writer thread: a scrolling list is not held up by the disk while its
        // covers arrive.
        const Kept kept =
            co_await QtConcurrent::run(&_writer, &PictureCache::writeNow, path, bytes, qint64(maxPixels));
        if (kept != Kept::NotAPicture) co_return _keep(path, bytes, kept);
    }
    qCDebug(lcPicture) << "gave up on" << address.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    co_return QUrl();
}

PictureCache::Kept PictureCache::writeNow(const QString& path, const QByteArray& bytes, qint64 maxPixels) {
    if (!isPicture(bytes, maxPixels)) return Kept::NotAPicture;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // Unbuffered: a byte the disk refuses fails the write. Buffered, Qt 6.4's commit reports success for
    // a file left empty by a full disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        return Kept::Refused;
    }
    return Kept::Written;
}

QUrl PictureCache::_keep(const QString& path, const QByteArray& bytes, Kept kept) {
    if (kept == Kept::Refused) {
        static bool told = false;
        if (!told) qCWarning(lcPicture) << "cannot keep pictures in" << _folder << "; holding them in memory";
        told = true;
        return _hold(QFileInfo(path).fileName(), bytes);
    }
    if (_diskBytes >= 0) _diskBytes += bytes.size();
    if (_diskBytes < 0 || _diskBytes > diskBudgetBytes) _prune(path);
    return QUrl::fromLocalFile(path);
}

QUrl PictureCache::_hold(const QString& name, const QByteArray& bytes) {
    QMutexLocker lock(&_heldMutex);
    // A name already held is not added twice, which would count its bytes twice and list it twice
    // in the eviction order.
    if (!_held.contains(name)) {
        _held.insert(name, bytes);
        _heldOrder.append(name);
        _heldBytes += bytes.size();
    }
    // The oldest go first; a view showing one of them keeps its decoded copy.
    while (_heldBytes > memoryBudgetBytes && _heldOrder.size() > 1) {
        // The loop stops at one entry, so the newest picture stays even if it alone exceeds the
        // budget.
        const QString oldest = _heldOrder.takeFirst();
        _heldBytes -= _held.take(oldest).size();
        // A held URL's path is the bare name, whereas a file URL's path includes the folder, so
        // this matches held entries only.
        for (auto it = _known.begin(); it != _known.end();) {
            it = it.value().path() == oldest ? _known.erase(it) : std::next(it);
        }
    }
    QUrl source;
    source.setScheme(QString::fromLatin1(heldScheme));
    source.setPath(name);
    return source;
}

void PictureCache::preconnect(const QString& url, int connections) {
    ::preconnect(_network, url, connections);
}

QCoro::Task<QByteArray> PictureCache::_get(QString url) {
    ++_requestCount;
    QNetworkRequest request{QUrl(url)};
    // A screen of covers is dozens of small answers: over HTTP/1.1 several go out on a connection at once
    // instead of one per round trip. The answers come back in order, each checked as before.
    request.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, true);
    QNetworkReply* reply = _network.get(request);
    ReplyGuard* guard = ReplyGuard::limit(reply, Config::instance().requestTimeoutMs, maxBytes);
    const std::unique_ptr<QNetworkReply, DeleteLater> owned(reply);
    co_await qCoro(reply).waitForFinished();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) co_return QByteArray();
    co_return guard->takeBody();
}

bool PictureCache::isPicture(const QByteArray& bytes, qint64 maxPixels) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    return reader.canRead() && size.isValid() && qint64(size.width()) * size.height() <= maxPixels;
}

// Measures the folder and, when it holds more than the budget, drops the oldest files until a quarter of the
// budget is free again; never `keep`, the file just written.
void PictureCache::_prune(const QString& keep) {
    // QDir::Time sorts the newest first, so takeLast yields the oldest.
    QFileInfoList files = QDir(_folder).entryInfoList(QDir::Files, QDir::Time);
    qint64 total = 0;
    for (const QFileInfo& file : files) total += file.size();
    if (total > diskBudgetBytes) {
        // With a budget of 256 MiB, pruning starts above 256 and goes on down to 192, so that the
        // next few files do not each set it off again.
        while (!files.isEmpty() && total > diskBudgetBytes * 3 / 4) {
            const QFileInfo oldest = files.takeLast();
            if (oldest.absoluteFilePath() == QFileInfo(keep).absoluteFilePath()) continue;
            // A file that cannot be removed still counts in the total, and the loop moves on to
            // the next oldest.
            if (!QFile::remove(oldest.absoluteFilePath())) continue;
            total -= oldest.size();
            const QUrl gone = QUrl::fromLocalFile(oldest.absoluteFilePath());
            for (auto it = _known.begin(); it != _known.end();) {
                it = it.value() == gone ? _known.erase(it) : std::next(it);
            }
        }
    }
    _diskBytes = total;
}

#include "PictureCache.moc"
