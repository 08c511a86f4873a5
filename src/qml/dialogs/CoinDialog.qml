import QtQuick
import Tangliguo.Core
import Tangliguo.Widgets

// "金币充值": the balance, the payment area and the coin packages.
Item {
    id: root
    objectName: "coinDialog"
    // Implicit only: the dialog layer sizes the box from it, and an explicit size would let the layer's
    // resize feed back into it.
    implicitWidth: 844
    implicitHeight: 466

    AssetImage {
        anchors.fill: parent
        name: "coin_dialog_bg"
    }
    Column {
        anchors.fill: parent
        DialogTitle {
            width: parent.width
            text: "金币充值"
        }
        Row {
            x: 25
            spacing: 20
            Item {
                width: 584
                height: 154
                AssetImage {
                    anchors.fill: parent
                    name: "coin_dialog_icon_bg"
                }
                Column {
                    x: 32
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Text {
                        text: "金币余额:"
                        textFormat: Text.PlainText
                        color: MyTheme.colorFFE9C2
                        font.pixelSize: 18
                    }
                    Text {
                        objectName: "coinBalance"
                        text: AppControl.session.coinBalance
                        textFormat: Text.PlainText
                        color: MyTheme.colorFFCF83
                        font.pixelSize: 40
                        font.bold: true
                    }
                }
            }
            Column {
                spacing: 4
                CoverLayer {
                    successHeight: 160
                    successIcon: 50
                    isVip: false
                    textSize: 16
                    textHeight: 1.25
                    paddingHeight: 18
                    iconHeight: 28
                    iconTop: 40
                }
                PayType {
                    width: 162
                }
            }
        }
        PayCoinList {}
    }
}
