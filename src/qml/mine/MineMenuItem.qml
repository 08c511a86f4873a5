import QtQuick
import Tangliguo.Widgets

// One entry of the user centre's menu; the selected one on a light ground in gold.
Item {
    id: root
    required property string icon
    required property string title
    required property bool selected
    signal tap

    readonly property color tint: root.selected ? MyTheme.colorFFE9C2 : Qt.rgba(1, 1, 1, 0.6)
    width: 458
    height: 48
    Accessible.role: Accessible.Button
    Accessible.name: root.title

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: root.selected ? Qt.rgba(1, 1, 1, 0.1) : "transparent"
    }
    Row {
        x: 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14
        AssetImage {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            width: 24
            height: 24
            tintColor: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: root.tint
            font.pixelSize: 20
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tap()
    }
}
