import QtQuick
import Tangliguo.Widgets

// The wallet card: the coins of the user record, the free coins among them, and the recharge button.
Item {
    id: root
    required property real coinQty
    required property real freeCoinQty
    signal tap

    width: 458
    height: 160
    AssetImage {
        anchors.fill: parent
        name: "icon_coin_bg"
    }
    Text {
        x: 39
        y: 22
        text: "我的钱包"
        color: MyTheme.colorFFE9C2
        font.pixelSize: 22
        font.bold: true
    }
    Row {
        x: 39
        y: 66
        spacing: 10
        AssetImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "icon_coin"
            width: 32
            height: 32
        }
        Text {
            objectName: "mineCoins"
            anchors.verticalCenter: parent.verticalCenter
            text: root.coinQty
            color: "white"
            font.pixelSize: 32
            font.bold: true
        }
    }
    Rectangle {
        x: 39
        y: 114
        width: freeText.implicitWidth + 20
        height: 26
        radius: 13
        color: Qt.rgba(1, 0.91, 0.76, 0.15)
        Text {
            id: freeText
            objectName: "mineFreeCoins"
            anchors.centerIn: parent
            text: "含赠送金币：" + root.freeCoinQty
            color: MyTheme.colorFFE9C2
            font.pixelSize: 14
        }
    }
    CommonButton {
        objectName: "mineCoinButton"
        anchors { right: parent.right; rightMargin: 39; verticalCenter: parent.verticalCenter }
        width: 160
        height: 44
        fontSize: 18
        text: "立即充值"
        onTap: root.tap()
    }
}
