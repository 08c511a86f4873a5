/*
 * Keeps a flat list of tiles for QML: setList swaps the whole list under a model reset, and data
 * answers one field per role, with 0 or an empty string where the entry has none.
 */
#include "GuessLikeModel.h"

GuessLikeModel::GuessLikeModel(QObject* parent) : QAbstractListModel(parent) {}

void GuessLikeModel::setList(const QList<ContentData>& list) {
    // Taken before the assignment overwrites the old size. Replacing 6 tiles with 6 others resets
    // the rows but emits no countChanged.
    const bool countChanges = list.size() != _list.size();
    beginResetModel();
    _list = list;
    endResetModel();
    if (countChanges) emit countChanged();
}

int GuessLikeModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_list.size());
}

QVariant GuessLikeModel::data(const QModelIndex& index, int role) const {
    // On an empty list row 0 already fails here, as 0 >= 0.
    if (!index.isValid() || index.row() >= _list.size()) return {};
    const ContentData& entry = _list[index.row()];
    switch (role) {
        case DramaIdRole:
            return entry.id.value_or(0);
        case UnionKeyRole:
            return entry.unionKey.value_or(QString());
        case TitleRole:
            return entry.title.value_or(QString());
        case DetailsRole:
            return entry.details.value_or(QString());
        case CoverImgRole:
            return entry.coverImg.value_or(QString());
        case TotalEpRole:
            return entry.totalEp.value_or(0);
        default:
            return {};
    }
}

QHash<int, QByteArray> GuessLikeModel::roleNames() const {
    return {{DramaIdRole, "dramaId"}, {UnionKeyRole, "unionKey"}, {TitleRole, "title"},
            {DetailsRole, "details"}, {CoverImgRole, "coverImg"}, {TotalEpRole, "totalEp"}};
}
