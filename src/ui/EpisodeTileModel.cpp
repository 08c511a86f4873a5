/*
 * Presents a window of a drama's episodes as rows, where row r stands for episode _first + r.
 * show() moves or refills the window, and setPlaying() refreshes the current tile alone.
 */
#include "EpisodeTileModel.h"

#include "EpisodeGroupItemView.h"

EpisodeTileModel::EpisodeTileModel(QObject* parent) : QAbstractListModel(parent) {}

EpisodeTileModel::EpisodeTileModel(const QList<PlayletInfoVideos>& videos, qint64 chargeMode, int current,
                                   QObject* parent)
    : QAbstractListModel(parent),
      _videos(videos),
      _chargeMode(chargeMode),
      _current(current),
      _count(static_cast<int>(videos.size())) {}

void EpisodeTileModel::show(const QList<PlayletInfoVideos>& videos, qint64 chargeMode, int current, int first,
                            int count) {
    // The start is bounded first, then the count by what remains: 20 tiles from index 20 of 30
    // videos become 10. This keeps _first + row inside _videos in data().
    first = qBound(0, first, static_cast<int>(videos.size()));
    count = qBound(0, count, static_cast<int>(videos.size()) - first);
    // The reset has to begin before any member changes. The comparison is stored next because
    // _count is overwritten below.
    if (count != _count) beginResetModel();
    const bool sameRows = count == _count;
    _videos = videos;
    _chargeMode = chargeMode;
    _current = current;
    _first = first;
    _count = count;
    if (!sameRows) {
        endResetModel();
    } else if (count > 0) {
        // No roles are named, so every role of the shown rows is read again; without rows there is
        // no index to name.
        emit dataChanged(index(0), index(count - 1));
    }
}

void EpisodeTileModel::setPlaying(bool playing) {
    if (playing == _playing) return;
    _playing = playing;
    // The current episode may lie outside the window or be -1; the state is then kept without a
    // signal.
    const int row = _current - _first;
    if (row >= 0 && row < _count) emit dataChanged(index(row), index(row), {PlayingRole});
}

int EpisodeTileModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : _count;
}

QVariant EpisodeTileModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _count) return {};
    const int at = _first + index.row();
    const PlayletInfoVideos& video = _videos[at];
    const bool isCurrent = at == _current;
    switch (role) {
        case SortIdRole:
            return video.sortId.value_or(0);
        case IsCurrentRole:
            return isCurrent;
        case LockTagRole:
            return EpisodeGroupItemView::lockTag(video, isCurrent, _chargeMode);
        case NumberRole:
            // Counts through the whole drama, not the window: row 0 of a window starting at 20
            // shows 21.
            return at + 1;
        case PlayingRole:
            return isCurrent && _playing;
        default:
            return {};
    }
}

QHash<int, QByteArray> EpisodeTileModel::roleNames() const {
    return {{SortIdRole, "sortId"},
            {IsCurrentRole, "isCurrent"},
            {LockTagRole, "lockTag"},
            {NumberRole, "number"},
            {PlayingRole, "playing"}};
}
