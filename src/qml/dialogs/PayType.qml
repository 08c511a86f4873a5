import QtQuick
import Tangliguo.Core
import Tangliguo.Widgets

// The pay hint under a payment area, gone once the order is settled.
Item {
    id: root
    implicitWidth: AppControl.store.orders.orderFinished ? 0 : row.implicitWidth
    implicitHeight: AppControl.store.orders.orderFinished ? 0 : 32

    Row {
        id: row
        visible: !AppControl.store.orders.orderFinished
        anchors.centerIn: parent
        spacing: 6
        AssetImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "icon_zfb"
            width: 20
            height: 20
            tappable: true
            onTap: AppControl.store.orders.payType = "alipay_qr"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "请扫码完成支付"
            textFormat: Text.PlainText
            color: MyTheme.colorFFE9C2
            font.pixelSize: 14
        }
    }
}
