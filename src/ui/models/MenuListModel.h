#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QList>

#include "MenuEntity.h"

// The channels of the home page's column and the top bar's menus.
class MenuListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a page controller")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { ColumnIdRole = Qt::UserRole + 1, NameRole };

    explicit MenuListModel(QObject* parent = nullptr);

    // Leaves the rows alone when the channels are the same.
    void setMenus(const QList<MenuData>& menus);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<MenuData> _menus;
};
