#pragma once

#include <QAbstractListModel>
#include <QList>

#include "PlayletInfoEntity.h"

// The episode tiles of one drama: number, current mark and lock tag of each record, in order.
class EpisodeTileModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SortIdRole = Qt::UserRole + 1, IsCurrentRole, LockTagRole };

    // `current` is the index of the episode on screen, -1 for none.
    EpisodeTileModel(const QList<PlayletInfoVideos>& videos, qint64 chargeMode, int current,
                     QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<PlayletInfoVideos> _videos;
    qint64 _chargeMode;
    int _current;
};
