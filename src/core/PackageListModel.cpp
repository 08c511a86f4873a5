/*
 * Turns coin or VIP packages from the store into one flat list of tiles for QML. Both setters fill
 * the same Tile type and hand the list to _reset, so a new list replaces the whole old one,
 * whatever its kind.
 */
#include "PackageListModel.h"

void PackageListModel::setCoinPackages(const QList<CoinStoreData>& packages) {
    QList<Tile> tiles;
    for (const CoinStoreData& item : packages)
        tiles.append({item.coinQty.value_or(0), item.freeCoinQty.value_or(0), {}, 0, item.price.value_or(0)});
    _reset(std::move(tiles));
}

void PackageListModel::setVipPackages(const QList<VipStoreData>& packages) {
    QList<Tile> tiles;
    for (const VipStoreData& item : packages)
        tiles.append({0, 0, item.vipName.value_or(QString()), item.discountPrice.value_or(0), item.price.value_or(0)});
    _reset(std::move(tiles));
}

// The swap has to sit between beginResetModel and endResetModel, so that views drop their old
// indexes before the rows change.
void PackageListModel::_reset(QList<Tile> tiles) {
    beginResetModel();
    _tiles = std::move(tiles);
    endResetModel();
    emit countChanged();
}

int PackageListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a tile has no children.
    return parent.isValid() ? 0 : int(_tiles.size());
}

QVariant PackageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _tiles.size()) return {};
    const Tile& tile = _tiles.at(index.row());
    switch (role) {
        case CoinQtyRole:
            return tile.coinQty;
        case FreeCoinQtyRole:
            return tile.freeCoinQty;
        case VipNameRole:
            return tile.vipName;
        case DiscountPriceRole:
            return tile.discountPrice;
        case PriceRole:
            return tile.price;
        default:
            return {};
    }
}

// A new tile value needs an entry here, in Role and in data() to reach QML.
QHash<int, QByteArray> PackageListModel::roleNames() const {
    return {{CoinQtyRole, "coinQty"},
            {FreeCoinQtyRole, "freeCoinQty"},
            {VipNameRole, "vipName"},
            {DiscountPriceRole, "discountPrice"},
            {PriceRole, "price"}};
}
