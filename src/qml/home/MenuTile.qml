import QtQuick
import QtQuick.Controls
import Tangliguo.Ui
import Tangliguo.Widgets

// One entry of the channel column: gold ground, larger gold label and a bar on the right when selected.
Item {
    id: tile
    property bool selected: false
    property string text
    signal tap
    Accessible.role: Accessible.Button
    Accessible.name: tile.text
    width: 120
    height: 64
    Rectangle {
        anchors.fill: parent
        visible: tile.selected
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: "#40FFCF83" }
        }
    }
    Rectangle {
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom; topMargin: 16; bottomMargin: 16 }
        width: 4
        radius: 2
        visible: tile.selected
        color: MyTheme.colorFFCF83
    }
    Text {
        anchors.centerIn: parent
        text: tile.text
        color: tile.selected ? MyTheme.colorFFCF83 : "#99FFFFFF"
        font.pixelSize: tile.selected ? 24 : 20
        font.bold: tile.selected
        textFormat: Text.PlainText
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tap()
    }
}
