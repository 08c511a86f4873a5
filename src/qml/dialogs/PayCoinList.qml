pragma ComponentBehavior: Bound
import QtQuick
import Tangliguo.Core

// The coin package tiles in store order; the highlighted one is the picked package.
Item {
    id: root
    property real leftMargin: 25
    property real topMargin: 20
    property real rightMargin: 25
    // A positioner skips an item without width, so the row gives the list its width.
    implicitWidth: leftMargin + tiles.width + rightMargin
    implicitHeight: topMargin + 136

    Row {
        id: tiles
        x: root.leftMargin
        y: root.topMargin
        spacing: 12
        Repeater {
            model: AppControl.store.coinPackageList
            CoinPayItem {
                required property var model
                required property int index
                objectName: "coinTile" + index
                coinQty: model.coinQty
                freeCoinQty: model.freeCoinQty
                price: model.price
                selected: index === AppControl.store.selectedCoinIndex
                onTap: AppControl.store.onTapCoinItem(index)
            }
        }
    }
}
