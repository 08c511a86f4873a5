#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QUrl>

// The cached copy of one network picture, for CachedNetworkImage: set `url`, draw `source` through the
// rounded picture provider once `status` is Ready.
class CachedPicture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY statusChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
public:
    enum Status { Loading, Ready, Error };
    Q_ENUM(Status)

    explicit CachedPicture(QObject* parent = nullptr);

    QString url() const { return _url; }
    void setUrl(const QString& url);
    QUrl source() const { return _source; }
    Status status() const { return _status; }

signals:
    void urlChanged();
    void statusChanged();

private:
    void _finish(const QUrl& source);

    QString _url;
    QUrl _source;
    Status _status = Error;
};
