#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <memory>

// Network pictures kept on disk across runs: one file per address, fetched once, checked to be a picture of
// bounded size before it is kept. Decoded pictures live in Qt Quick's own picture cache on top of this.
class PictureCache : public QObject {
    Q_OBJECT
public:
    static PictureCache& instance();

    // The local file holding the picture at `url`; empty when it cannot be had after the retries.
    QCoro::Task<QString> fetch(QString url);

    // Where the files go; a folder of the user's cache location unless set.
    void setFolder(const QString& folder);
    QString folder() const { return _folder; }
    // Forgets what is known in memory (the files stay); for tests of the disk path.
    void forgetMemory() { _known.clear(); }

    int retries = 3;
    int retryDelayMs = 100;
    qint64 maxBytes = 8 * 1024 * 1024;
    qint64 maxPixels = 4096LL * 4096;
    qint64 diskBudgetBytes = 256LL * 1024 * 1024;

    // Requests sent since start; benchmarks read it.
    int requestCount() const { return _requestCount; }

private:
    class Pending;

    PictureCache();
    QString _pathOf(const QString& url) const;
    QCoro::Task<QString> _download(QString url);
    QCoro::Task<QByteArray> _get(QString url);
    bool _isPicture(const QByteArray& bytes) const;
    void _pruneOnce();

    QString _folder;
    QHash<QString, QString> _known;
    QHash<QString, std::shared_ptr<Pending>> _pending;
    QNetworkAccessManager _network;
    int _requestCount = 0;
    bool _pruned = false;
};
