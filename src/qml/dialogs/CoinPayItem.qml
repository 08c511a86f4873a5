import QtQuick
import Tangliguo.Widgets

// One coin package tile; the whole tile is the tap target.
Rectangle {
    id: root
    required property var coinQty
    required property var freeCoinQty
    required property var price
    property bool selected: false
    signal tap

    width: 123
    height: 136
    radius: 10
    clip: true
    color: root.selected ? MyTheme.colorFDF7EC : MyTheme.colorF7F7F7
    border.width: root.selected ? 2 : 1
    border.color: root.selected ? MyTheme.colorEBCE99 : MyTheme.colorF7F7F7
    Accessible.role: Accessible.Button
    Accessible.name: root.coinQty + "金币"

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        spacing: 2
        AssetImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "icon_coin_item"
            width: 40
            height: 40
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.coinQty
            textFormat: Text.PlainText
            color: MyTheme.color251A0E
            font.pixelSize: 22
            font.bold: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "赠送" + root.freeCoinQty + "金币"
            textFormat: Text.PlainText
            color: MyTheme.color767676
            font.pixelSize: 12
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: root.border.width
        height: 30
        color: root.selected ? MyTheme.colorEBCE99 : MyTheme.colorCACACA
        Text {
            anchors.centerIn: parent
            text: "¥" + root.price
            textFormat: Text.PlainText
            color: MyTheme.color251A0E
            font.pixelSize: 15
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tap()
    }
}
