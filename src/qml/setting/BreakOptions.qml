import QtQuick
import Tangliguo.Widgets

// The break reminder's options side by side; the chosen one shows the gold check.
Row {
    id: root
    required property var options
    required property int chosen
    signal choose(int option)
    spacing: 28

    Repeater {
        model: root.options
        delegate: Item {
            id: option
            required property string modelData
            required property int index
            readonly property bool selected: root.chosen === option.index
            objectName: "breakOption" + option.index
            width: optionRow.width
            height: 32
            Accessible.role: Accessible.RadioButton
            Accessible.name: option.modelData
            Accessible.checked: option.selected
            Row {
                id: optionRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                AssetImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: option.selected ? "icon_select" : "icon_unselect"
                    width: 20
                    height: 20
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: option.modelData
                    textFormat: Text.PlainText
                    color: option.selected ? MyTheme.colorFFE9C2 : "white"
                    font.pixelSize: 20
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.choose(option.index)
            }
        }
    }
}
