import QtQuick
import Tangliguo.Widgets

// One record: its first line and, when it has one, a dimmed second line on the left; the amount on the right.
Item {
    id: root
    required property string first
    required property string second
    required property string amount

    height: 82
    Column {
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        width: parent.width - amountText.width - 60
        spacing: 6
        Text {
            width: parent.width
            text: root.first
            color: "white"
            font.pixelSize: 20
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Text {
            width: parent.width
            visible: root.second !== ""
            text: root.second
            color: MyTheme.color9E9E9E
            font.pixelSize: 16
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
    Text {
        id: amountText
        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        width: Math.min(implicitWidth, root.width / 2)
        text: root.amount
        color: MyTheme.colorFFE9C2
        font.pixelSize: 20
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignRight
        textFormat: Text.PlainText
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.06)
    }
}
