import QtQuick
import Tangliguo.Widgets

// One VIP package tile; the whole tile is the tap target.
Rectangle {
    id: root
    required property string vipName
    required property var discountPrice
    required property var price
    property bool selected: false
    signal tap

    width: 123
    height: 136
    radius: 10
    color: root.selected ? MyTheme.colorFDF7EC : MyTheme.colorF7F7F7
    border.width: root.selected ? 2 : 1
    border.color: root.selected ? MyTheme.colorEBCE99 : MyTheme.colorF7F7F7
    Accessible.role: Accessible.Button
    Accessible.name: root.vipName

    Column {
        anchors.centerIn: parent
        spacing: 8
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.vipName
            textFormat: Text.PlainText
            color: MyTheme.color251A0E
            font.pixelSize: 16
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            Text {
                anchors.baseline: amount.baseline
                text: "¥"
                textFormat: Text.PlainText
                color: MyTheme.color814B18
                font.pixelSize: 16
            }
            Text {
                id: amount
                text: root.discountPrice
                textFormat: Text.PlainText
                color: MyTheme.color814B18
                font.pixelSize: 30
                font.bold: true
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            Text {
                text: "原价: "
                textFormat: Text.PlainText
                color: MyTheme.color9E9E9E
                font.pixelSize: 12
            }
            Text {
                text: "¥" + root.price
                textFormat: Text.PlainText
                color: MyTheme.color9E9E9E
                font.pixelSize: 12
                font.strikeout: true
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tap()
    }
}
