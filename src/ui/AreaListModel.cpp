/*
 * Serves a flat list of regions to a view, replacing the list as a whole and exposing just the
 * name of each row.
 */
#include "AreaListModel.h"

void AreaListModel::reset(QList<AreaNode> regions) {
    beginResetModel();
    _regions = std::move(regions);
    endResetModel();
}

int AreaListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(_regions.size());
}

QVariant AreaListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _regions.size() || role != NameRole) return {};
    return _regions[index.row()].name;
}

QHash<int, QByteArray> AreaListModel::roleNames() const {
    return {{NameRole, "name"}};
}
