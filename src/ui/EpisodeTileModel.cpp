/*
 * Presents a drama's episodes as rows whose current mark and lock tag are worked out on each read.
 * The list, charge mode and current index are set in the constructor and have no setters, so a
 * change to any of them needs a new model.
 */
#include "EpisodeTileModel.h"

#include "EpisodeGroupItemView.h"

EpisodeTileModel::EpisodeTileModel(const QList<PlayletInfoVideos>& videos, qint64 chargeMode, int current,
                                   QObject* parent)
    : QAbstractListModel(parent), _videos(videos), _chargeMode(chargeMode), _current(current) {}

int EpisodeTileModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_videos.size());
}

QVariant EpisodeTileModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _videos.size()) return {};
    const PlayletInfoVideos& video = _videos[index.row()];
    // With _current at -1 no row matches, so no tile is marked.
    const bool isCurrent = index.row() == _current;
    switch (role) {
        case SortIdRole:
            return video.sortId.value_or(0);
        case IsCurrentRole:
            return isCurrent;
        case LockTagRole:
            return EpisodeGroupItemView::lockTag(video, isCurrent, _chargeMode);
        default:
            return {};
    }
}

QHash<int, QByteArray> EpisodeTileModel::roleNames() const {
    return {{SortIdRole, "sortId"}, {IsCurrentRole, "isCurrent"}, {LockTagRole, "lockTag"}};
}
