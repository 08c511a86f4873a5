/*
 * Holds the channels as a flat list for QML and replaces them as a whole, resetting the model only
 * when they differ.
 */
#include "MenuListModel.h"

MenuListModel::MenuListModel(QObject* parent) : QAbstractListModel(parent) {}

void MenuListModel::setMenus(const QList<MenuData>& menus) {
    if (menus == _menus) return;
    // Compared before the assignment, while the old size is still known; the signal waits until
    // the reset is over, so listeners read the new count.
    const bool counted = menus.size() != _menus.size();
    beginResetModel();
    _menus = menus;
    endResetModel();
    if (counted) emit countChanged();
}

int MenuListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_menus.size());
}

QVariant MenuListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const MenuData& menu = _menus[index.row()];
    switch (role) {
        case ColumnIdRole:
            // A channel without an id reads as 0, and one without a name as an empty string.
            return menu.columnId.value_or(0);
        case NameRole:
            return menu.name.value_or(QString());
        default:
            return {};
    }
}

QHash<int, QByteArray> MenuListModel::roleNames() const {
    return {{ColumnIdRole, "columnId"}, {NameRole, "name"}};
}
