#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QList>

#include "CoinStoreEntity.h"
#include "VipStoreEntity.h"

// The package tiles of the recharge and lock dialogs, in store order: coin packages (coinQty, freeCoinQty,
// price) or VIP packages (vipName, discountPrice, price). Missing numbers read 0, missing names "".
class PackageListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the store")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { CoinQtyRole = Qt::UserRole + 1, FreeCoinQtyRole, VipNameRole, DiscountPriceRole, PriceRole };

    using QAbstractListModel::QAbstractListModel;

    void setCoinPackages(const QList<CoinStoreData>& packages);
    void setVipPackages(const QList<VipStoreData>& packages);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Tile {
        qint64 coinQty = 0;
        qint64 freeCoinQty = 0;
        QString vipName;
        qint64 discountPrice = 0;
        qint64 price = 0;
    };
    void _reset(QList<Tile> tiles);

    QList<Tile> _tiles;
};
