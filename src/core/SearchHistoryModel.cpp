/*
 * Wraps each change to the keyword list in the model's begin and end calls, then emits
 * countChanged because the count property reads rowCount().
 */
#include "SearchHistoryModel.h"

int SearchHistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_keywords.size());
}

QVariant SearchHistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _keywords.size() || role != KeywordRole) return {};
    return _keywords.at(index.row());
}

QHash<int, QByteArray> SearchHistoryModel::roleNames() const {
    return {{KeywordRole, "keyword"}};
}

void SearchHistoryModel::prepend(const QString& keyword) {
    beginInsertRows({}, 0, 0);
    _keywords.prepend(keyword);
    endInsertRows();
    emit countChanged();
}

void SearchHistoryModel::removeLast() {
    // Without this return an empty list would announce the removal of row -1. Otherwise the oldest
    // keyword goes, as prepend() puts new ones at row 0.
    if (_keywords.isEmpty()) return;
    const int last = int(_keywords.size()) - 1;
    beginRemoveRows({}, last, last);
    _keywords.removeLast();
    endRemoveRows();
    emit countChanged();
}

void SearchHistoryModel::clear() {
    if (_keywords.isEmpty()) return;
    beginResetModel();
    _keywords.clear();
    endResetModel();
    emit countChanged();
}
