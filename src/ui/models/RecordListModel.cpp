/*
 * Serves ready-made record rows to QML by role; reset() replaces the list and append() extends it
 * without disturbing the rows before.
 */
#include "RecordListModel.h"

int RecordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    const RecordRow& row = _rows.at(index.row());
    switch (role) {
        case FirstRole:
            return row.first;
        case SecondRole:
            return row.second;
        case AmountRole:
            return row.amount;
        default:
            return {};
    }
}

QHash<int, QByteArray> RecordListModel::roleNames() const {
    return {{FirstRole, "first"}, {SecondRole, "second"}, {AmountRole, "amount"}};
}

void RecordListModel::reset(const QList<RecordRow>& rows) {
    // Views drop their row state here, even when the new rows equal the old.
    beginResetModel();
    _rows = rows;
    endResetModel();
}

void RecordListModel::append(const QList<RecordRow>& rows) {
    // An empty page would give a range that ends before it starts, which beginInsertRows does not
    // accept.
    if (rows.isEmpty()) return;
    const int first = static_cast<int>(_rows.size());
    // Both ends are inclusive: 10 rows added to 20 take rows 20 to 29.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    _rows.append(rows);
    endInsertRows();
}
