/*
 * Declares a one-level list model over region nodes, whose rows are swapped together by reset.
 */
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>

#include "AreaData.h"

// Rows of regions for one wheel of the area picker: role "name".
class AreaListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the picker host")
public:
    // Custom roles start above Qt::UserRole to stay clear of Qt's built-in ones.
    enum Role { NameRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    // Takes the list by value so that a caller can move it in.
    void reset(QList<AreaNode> regions);
    const QList<AreaNode>& regions() const { return _regions; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<AreaNode> _regions;
};
