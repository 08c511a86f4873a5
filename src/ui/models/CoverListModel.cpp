/*
 * Turns drama entities into cover rows and keeps a view's list up to date with as few row changes
 * as it can. A new list is compared with the rows already shown, which decides between adding,
 * trimming, updating in place and a full reset. Added rows pass through a waiting list, and with a
 * feed size set they leave it one grid row per feed() call.
 */
#include "CoverListModel.h"

#include <utility>

namespace {
// Serves each entity type that has these optional fields; a missing one becomes an empty string.
template <class Drama>
CoverListModel::Cover coverFrom(const Drama& drama) {
    return {drama.title.value_or(QString()),
            drama.details.value_or(QString()),
            drama.coverImg.value_or(QString()),
            CoverListModel::episodeText(drama.totalEp),
            drama.tags.value_or(QList<QString>()).join(QStringLiteral(" . ")),
            QString(),
            QString()};
}
}  // namespace

CoverListModel::CoverListModel(QObject* parent) : QAbstractListModel(parent) {}

CoverListModel::Cover CoverListModel::coverOf(const ContentData& drama) {
    return coverFrom(drama);
}

CoverListModel::Cover CoverListModel::coverOf(const PlayletContentInfoData& drama) {
    Cover cover = coverFrom(drama);
    cover.positionText = positionText(drama);
    return cover;
}

CoverListModel::Cover CoverListModel::coverOf(const BannerData& banner) {
    // A banner without a drama still yields a row, built from an empty drama, so its wide picture
    // is kept.
    Cover cover = coverFrom(banner.dramaInfo.value_or(ContentData{}));
    cover.bigImg = banner.bigImg.value_or(QString());
    return cover;
}

QString CoverListModel::episodeText(const std::optional<qint64>& totalEp) {
    return (totalEp ? QString::number(*totalEp) : QString()) + QStringLiteral("集全");
}

QString CoverListModel::positionText(const PlayletContentInfoData& drama) {
    // Either the position or the episode number inside it may be missing; both cases give no text.
    const std::optional<qint64> episode = drama.positionInfo ? drama.positionInfo->sortId : std::nullopt;
    return episode ? QStringLiteral("观看至第%1集").arg(*episode) : QString();
}

void CoverListModel::setCovers(const QList<Cover>& covers) {
    const qsizetype kept = std::min(_covers.size(), covers.size());
    const bool samePrefix = std::equal(covers.begin(), covers.begin() + kept, _covers.begin());
    // With A B C shown and A B C D E given, only D and E are queued. An equal list queues nothing,
    // and whatever still waited from an earlier list is replaced.
    if (samePrefix && covers.size() >= _covers.size()) {
        _setPending(covers.mid(_covers.size()));
        return;
    }
    // Rows still waiting belong to the old list; left here, feed() would add them after the new
    // one.
    _setPending({});
    if (samePrefix) {
        // The bounds are inclusive: trimming 5 rows to 3 removes rows 3 to 4.
        beginRemoveRows({}, int(kept), int(_covers.size()) - 1);
        _covers.resize(kept);
        endRemoveRows();
        emit countChanged();
        return;
    }
    // With equal lengths no row moves, so only the rows that differ are announced and the count
    // signal is not needed.
    if (covers.size() == _covers.size()) {
        for (qsizetype row = 0; row < covers.size(); ++row) {
            if (_covers[row] == covers[row]) continue;
            _covers[row] = covers[row];
            emit dataChanged(index(int(row)), index(int(row)));
        }
        return;
    }
    beginResetModel();
    _covers = covers;
    endResetModel();
    emit countChanged();
}

void CoverListModel::appendCovers(const QList<Cover>& covers) {
    // Joins the queue behind rows already waiting, so pages keep their order.
    _setPending(_pending + covers);
}

void CoverListModel::setFeedSize(int size) {
    if (size == _feedSize) return;
    _feedSize = size;
    emit feedSizeChanged();
    // Queuing the same rows again lets them all in, because a size of 0 or less inserts at once.
    if (_feedSize <= 0) _setPending(_pending);
}

void CoverListModel::feed() {
    if (_pending.isEmpty()) return;
    // Fills the last grid row first: with 12 covers and 5 columns, 5 - 2 = 3 go in, and from 15 on
    // 5 at a time. The remainder is never taken by zero, as rows wait only while the size is
    // positive.
    const qsizetype rowEnd = _feedSize - _covers.size() % _feedSize;
    const QList<Cover> next = _pending.first(std::min(rowEnd, _pending.size()));
    _pending.remove(0, next.size());
    _insert(next);
    if (_pending.isEmpty()) emit feedingChanged();
}

// The rows after those on screen. A first page, or every page without a feed size, goes in whole.
void CoverListModel::_setPending(QList<Cover> covers) {
    const bool wasFeeding = feeding();
    _pending = std::move(covers);
    // The queue is emptied before the insertion, so feeding() is already false when the view hears
    // of the new rows.
    if (_feedSize <= 0 || _covers.isEmpty()) _insert(std::exchange(_pending, {}));
    if (feeding() != wasFeeding) emit feedingChanged();
}

void CoverListModel::_insert(const QList<Cover>& covers) {
    // An empty insertion would announce a last row before the first, which Qt's models do not
    // allow.
    if (covers.isEmpty()) return;
    const int first = int(_covers.size());
    beginInsertRows({}, first, first + int(covers.size()) - 1);
    _covers.append(covers);
    endInsertRows();
    emit countChanged();
}

void CoverListModel::clear() {
    _setPending({});
    if (_covers.isEmpty()) return;
    beginResetModel();
    _covers.clear();
    endResetModel();
    emit countChanged();
}

int CoverListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, so a valid parent has 0.
    return parent.isValid() ? 0 : int(_covers.size());
}

QVariant CoverListModel::data(const QModelIndex& index, int role) const {
    // An index out of range or from another model gives an empty value instead of reading past the
    // list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Cover& cover = _covers[index.row()];
    switch (role) {
        case TitleRole:
            return cover.title;
        case DetailsRole:
            return cover.details;
        case CoverImgRole:
            return cover.coverImg;
        case EpisodeTextRole:
            return cover.episodeText;
        case TagsRole:
            return cover.tags;
        case BigImgRole:
            return cover.bigImg;
        case PositionTextRole:
            return cover.positionText;
        default:
            return {};
    }
}

QHash<int, QByteArray> CoverListModel::roleNames() const {
    return {{TitleRole, "title"},
            {DetailsRole, "details"},
            {CoverImgRole, "coverImg"},
            {EpisodeTextRole, "episodeText"},
            {TagsRole, "tags"},
            {BigImgRole, "bigImg"},
            {PositionTextRole, "positionText"}};
}
