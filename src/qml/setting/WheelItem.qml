import QtQuick
import Tangliguo.Widgets

// One row of a Wheel; a tap makes it the chosen one. A row that cannot be picked is dimmed.
Item {
    id: item
    required property int index
    property string label
    property bool pickable: true
    readonly property ListView wheel: ListView.view

    width: wheel ? wheel.width : 0
    height: wheel ? wheel.rowHeight : 0

    Text {
        anchors.centerIn: parent
        width: parent.width - 12
        horizontalAlignment: Text.AlignHCenter
        text: item.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 20
        color: item.wheel && item.wheel.currentIndex === item.index ? MyTheme.colorFFE9C2
             : item.pickable ? "#CCFFFFFF" : "#40FFFFFF"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            item.wheel.forceActiveFocus()
            item.wheel.picked(item.index)
        }
    }
}
