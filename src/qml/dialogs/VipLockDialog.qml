import QtQuick
import Tangliguo.Core
import Tangliguo.Widgets

// The VIP lock: the drama is for members; sells VIP packages.
Item {
    id: root
    objectName: "vipLockDialog"
    required property double price
    required property double remaining
    required property bool wholeDrama
    required property double balance
    // Implicit only: the dialog layer sizes the box from it, and an explicit size would let the layer's
    // resize feed back into it.
    implicitWidth: 844
    implicitHeight: 480

    AssetImage {
        anchors.fill: parent
        name: "vip_dialog_bg"
    }
    Column {
        anchors.fill: parent
        DialogTitle {
            width: parent.width
            text: "当前剧集需要VIP"
        }
        Row {
            x: 25
            spacing: 20
            AssetImage {
                name: "icon_vip_banner2"
                width: 584
                height: 154
            }
            Column {
                spacing: 4
                CoverLayer {
                    successHeight: 160
                    successIcon: 50
                    boxHeight: 160
                    boxWidth: 160
                    qrCodeHeight: 160
                    qrCodeWidth: 160
                    textSize: 16
                    textHeight: 1.25
                    paddingHeight: 18
                    iconHeight: 28
                    iconTop: 40
                    isCoin: false
                }
                PayType {
                    width: 160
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
    }
}
