#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QStringList>
#include <optional>

#include "PlayletInfoEntity.h"

// The drama the video page shows, as its card draws it. Reads the page's record; `loaded` is false until a
// drama arrived.
class DramaDetail : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video page")
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString coverImg READ coverImg NOTIFY changed)
    Q_PROPERTY(int totalEp READ totalEp NOTIFY changed)
    Q_PROPERTY(QStringList tags READ tags NOTIFY changed)
    Q_PROPERTY(QString details READ details NOTIFY changed)
    Q_PROPERTY(bool isCollect READ isCollect NOTIFY changed)
public:
    DramaDetail(const std::optional<PlayletInfoData>& record, QObject* parent);

    bool loaded() const { return _record.has_value(); }
    QString title() const;
    QString coverImg() const;
    int totalEp() const;
    QStringList tags() const;
    QString details() const;
    bool isCollect() const;

    // The page's record changed.
    void redraw() { emit changed(); }

signals:
    void changed();

private:
    const std::optional<PlayletInfoData>& _record;
};
