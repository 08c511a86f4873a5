#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <memory>

// Network pictures kept on disk across runs: one file per address, fetched once, checked to be a picture of
// bounded size before it is kept. Where the disk refuses a file (full, read-only), the bytes are held in
// memory instead, so the picture still shows and is not fetched again. Decoded pictures live in Qt Quick's
// own picture cache on top of this.
class PictureCache : public QObject {
    Q_OBJECT
public:
    static PictureCache& instance();

    // Where the picture at `url` can be read: a file URL, or a "held:" URL for bytes held in memory (read
    // through `held`); empty when it cannot be had after the retries.
    QCoro::Task<QUrl> fetch(QString url);

    // The bytes held in memory for a "held:" URL's path; empty when none. Safe from any thread: picture
    // providers decode on threads of their own.
    static QByteArray held(const QString& name);
    static constexpr const char* heldScheme = "held";

    // Where the files go; a folder of the user's cache location unless set.
    void setFolder(const QString& folder);
    QString folder() const { return _folder; }
    // Forgets what is known in memory (the files stay); for tests of the disk path.
    void forgetMemory();

    int retries = 3;
    int retryDelayMs = 100;
    qint64 maxBytes = 8 * 1024 * 1024;
    qint64 maxPixels = 4096LL * 4096;
    qint64 diskBudgetBytes = 256LL * 1024 * 1024;
    qint64 memoryBudgetBytes = 64LL * 1024 * 1024;
    // The decoder's allocation limit for the whole app, set at start: a 4096 × 4096 picture in 32 bits.
    static constexpr int decodeLimitMiB = 64;

    // Opens this cache's connections to the picture host before the first pictures are asked for.
    void preconnect(const QString& url, int connections);

    // Requests sent since start; benchmarks read it.
    int requestCount() const { return _requestCount; }

private:
    class Pending;

    PictureCache();
    QString _nameOf(const QString& url) const;
    QCoro::Task<QUrl> _download(QString url);
    QCoro::Task<QByteArray> _get(QString url);
    enum class Kept { NotAPicture, Written, Refused };
    // Checks the bytes and writes them to `path`; run on the writer thread.
    static Kept writeNow(const QString& path, const QByteArray& bytes, qint64 maxPixels);
    static bool isPicture(const QByteArray& bytes, qint64 maxPixels);
    // Where the picture written to `path` is read from: the file, or the bytes held in memory.
    QUrl _keep(const QString& path, const QByteArray& bytes, Kept kept);
    QUrl _hold(const QString& name, const QByteArray& bytes);
    void _prune(const QString& keep);

    QString _folder;
    QHash<QString, QUrl> _known;
    QHash<QString, std::shared_ptr<Pending>> _pending;
    QNetworkAccessManager _network;
    QThreadPool _writer;
    int _requestCount = 0;
    // Bytes on disk as far as known; -1 until the folder has been measured.
    qint64 _diskBytes = -1;

    static QMutex _heldMutex;
    static QHash<QString, QByteArray> _held;
    static QStringList _heldOrder;
    static qint64 _heldBytes;
};
