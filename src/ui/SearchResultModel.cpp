/*
 * Keeps the found dramas as rows for the view, each paired with a model of its episode tiles. A
 * new search replaces the rows through reset, a later page adds to them through append, and data
 * reads each role from the row, with an empty value where a field is missing.
 */
#include "SearchResultModel.h"

#include "EpisodeTileModel.h"
#include "SearchWidget.h"

void SearchResultModel::reset(const QList<PlayletInfoData>& dramas) {
    beginResetModel();
    // Deletion is deferred because the view may still hold the old tile models until it has
    // handled the reset.
    for (const Row& row : _rows) row.episodes->deleteLater();
    _rows.clear();
    for (const PlayletInfoData& drama : dramas) _rows.append(_row(drama));
    endResetModel();
}

void SearchResultModel::append(const QList<PlayletInfoData>& dramas) {
    if (dramas.isEmpty()) return;
    const int first = static_cast<int>(_rows.size());
    // The last index is inclusive: 18 rows added to 18 are announced as 18 to 35. An empty page
    // has no such range, hence the return above.
    beginInsertRows({}, first, first + static_cast<int>(dramas.size()) - 1);
    for (const PlayletInfoData& drama : dramas) _rows.append(_row(drama));
    endInsertRows();
}

// The tile model's parent is this model, which frees those still present when it is destroyed.
SearchResultModel::Row SearchResultModel::_row(const PlayletInfoData& drama) {
    // Search results never mark an episode as the one on screen.
    return {drama, new EpisodeTileModel(drama.videos.value_or(QList<PlayletInfoVideos>{}),
                                        drama.chargeMode.value_or(0), -1, this)};
}

int SearchResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    const Row& row = _rows[index.row()];
    switch (role) {
        case TitleRole:
            return row.drama.title.value_or(QString());
        case CoverImgRole:
            return row.drama.coverImg.value_or(QString());
        case EpisodeTextRole:
            return SearchWidget::episodeText(row.drama);
        case TagsRole:
            return QStringList(row.drama.tags.value_or(QList<QString>{}));
        case DetailsRole:
            return row.drama.details.value_or(QString());
        case EpisodesRole:
            return QVariant::fromValue(static_cast<QObject*>(row.episodes));
        default:
            return {};
    }
}

QHash<int, QByteArray> SearchResultModel::roleNames() const {
    return {{TitleRole, "title"}, {CoverImgRole, "coverImg"}, {EpisodeTextRole, "episodeText"},
            {TagsRole, "tags"},   {DetailsRole, "details"},   {EpisodesRole, "episodes"}};
}
