#pragma once

#include <QAbstractListModel>
#include <QList>

#include "PlayletInfoEntity.h"

class EpisodeTileModel;

// The dramas a search found, all pages in order: what one result item draws, with the drama's episode tiles.
class SearchResultModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        CoverImgRole,
        EpisodeTextRole,
        TagsRole,
        DetailsRole,
        EpisodesRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void reset(const QList<PlayletInfoData>& dramas);
    // A later page: its rows are inserted after the ones on screen.
    void append(const QList<PlayletInfoData>& dramas);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        PlayletInfoData drama;
        EpisodeTileModel* episodes;
    };
    Row _row(const PlayletInfoData& drama);

    QList<Row> _rows;
};
