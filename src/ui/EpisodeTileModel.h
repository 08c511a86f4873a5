#pragma once

#include <QAbstractListModel>
#include <QList>

#include "PlayletInfoEntity.h"

// The episode tiles of one drama, or of one group of its episodes: number, sort id, current mark and lock tag
// of each record, in order, and whether the current tile shows its episode playing. The search results and
// the video page draw the same tile from it.
class EpisodeTileModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SortIdRole = Qt::UserRole + 1, IsCurrentRole, LockTagRole, NumberRole, PlayingRole };

    explicit EpisodeTileModel(QObject* parent = nullptr);
    // Every episode; `current` is the index of the episode on screen, -1 for none.
    EpisodeTileModel(const QList<PlayletInfoVideos>& videos, qint64 chargeMode, int current,
                     QObject* parent = nullptr);

    // Shows `count` episodes from index `first` of `videos`. Tiles already shown are updated in place when
    // the number of tiles stays.
    void show(const QList<PlayletInfoVideos>& videos, qint64 chargeMode, int current, int first, int count);
    // Whether the episode of the current tile plays: its bars move only then. A list that follows no player
    // (the search results) keeps them moving.
    void setPlaying(bool playing);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<PlayletInfoVideos> _videos;
    qint64 _chargeMode = 0;
    int _current = -1;
    bool _playing = true;
    int _first = 0;
    int _count = 0;
};
