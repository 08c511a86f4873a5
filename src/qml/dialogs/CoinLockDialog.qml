import QtQuick
import Tangliguo.Core
import Tangliguo.Widgets

// The coin lock: too few coins for the episode; sells VIP packages (agreeing buys the highlighted one)
// and coin packages.
Item {
    id: root
    objectName: "coinLockDialog"
    required property double price
    required property double remaining
    required property bool wholeDrama
    required property double balance
    // Implicit only: the dialog layer sizes the box from it, and an explicit size would let the layer's
    // resize feed back into it.
    implicitWidth: 844
    implicitHeight: 650

    AssetImage {
        anchors.fill: parent
        name: "coin_dialog_bg_2"
    }
    Column {
        anchors.fill: parent
        DialogTitle {
            width: parent.width
            text: root.wholeDrama ? "当前剧集需要整剧解锁，请先购买本剧" : "金币不足，请先充值"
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
                    spacing: 10
                    Text {
                        text: "当前金币: " + root.balance
                        textFormat: Text.PlainText
                        color: MyTheme.colorFFE9C2
                        font.pixelSize: 22
                        font.bold: true
                    }
                    Row {
                        spacing: 24
                        Text {
                            text: (root.wholeDrama ? "解锁本剧需要：" : "解锁本集需要：") + root.price
                            textFormat: Text.PlainText
                            color: MyTheme.colorFFE9C2
                            font.pixelSize: 16
                        }
                        Text {
                            text: "剩余解锁：" + root.remaining
                            textFormat: Text.PlainText
                            color: MyTheme.colorFFE9C2
                            font.pixelSize: 16
                        }
                    }
                    Text {
                        text: root.wholeDrama ? "充值后将自动购买此剧" : "充值后将自动购买此集"
                        textFormat: Text.PlainText
                        color: MyTheme.colorFFE9C2
                        opacity: 0.6
                        font.pixelSize: 13
                    }
                }
            }
            Column {
                spacing: 4
                CoverLayer {
                    successHeight: 180
                    successIcon: 50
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
        Text {
            x: 25
            height: 30
            verticalAlignment: Text.AlignBottom
            text: "直接购买会员更划算!"
            textFormat: Text.PlainText
            color: MyTheme.colorFFCF83
            font.pixelSize: 16
        }
        PayVipList {
            topMargin: 8
        }
        Text {
            x: 25
            height: 30
            verticalAlignment: Text.AlignBottom
            text: "充值金币"
            textFormat: Text.PlainText
            color: MyTheme.colorFFCF83
            font.pixelSize: 16
        }
        PayCoinList {
            topMargin: 8
        }
    }
}
