import QtQuick
import Tangliguo.Core
import Tangliguo.Widgets

// The unlock confirmation: what the episode or the drama costs against the balance, and "立即解锁".
// Stays open while the page behind it reloads.
Item {
    id: root
    objectName: "coinLockEDialog"
    required property double price
    required property double remaining
    required property bool wholeDrama
    required property double balance
    // Implicit only: the dialog layer sizes the box from it, and an explicit size would let the layer's
    // resize feed back into it.
    implicitWidth: 464
    implicitHeight: 408

    AssetImage {
        anchors.fill: parent
        name: "coin_dialog_bg_2"
    }
    Column {
        anchors.fill: parent
        DialogTitle2 {
            width: parent.width
            text: root.wholeDrama ? "当前剧集需整剧解锁， 请先购买本剧" : "当前剧集需要金币解锁"
        }
        Column {
            objectName: "lockContent"
            width: parent.width
            spacing: 10
            Repeater {
                model: [
                    "当前金币: " + root.balance,
                    root.wholeDrama ? "购买剧本需要金币：" + root.price : "购买本集需要：" + root.price,
                    root.wholeDrama ? "解锁总集数: " + root.remaining + "集" : ""
                ]
                Text {
                    required property string modelData
                    width: parent.width
                    height: 24
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    textFormat: Text.PlainText
                    color: MyTheme.colorFFE9C2
                    font.pixelSize: 18
                }
            }
        }
    }
    Column {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 36
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16
        AutoUnlockRow {
            visible: !root.wholeDrama
            anchors.horizontalCenter: parent.horizontalCenter
        }
        CommonButton {
            objectName: "unlockButton"
            width: 360
            height: 50
            text: "立即解锁"
            onTap: AppControl.store.unlockEpisode()
        }
    }
}
