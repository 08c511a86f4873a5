import QtQuick
import Tangliguo.Widgets

// "男" and "女" side by side; the chosen one (1 male, 2 female) shows the gold check.
Row {
    id: root
    required property int chosen
    signal choose(bool male)
    spacing: 40

    Repeater {
        model: [{ word: "男", male: true }, { word: "女", male: false }]
        delegate: Item {
            id: option
            required property var modelData
            readonly property bool selected: root.chosen === (option.modelData.male ? 1 : 2)
            width: optionRow.width
            height: 32
            Accessible.role: Accessible.RadioButton
            Accessible.name: option.modelData.word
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
                    text: option.modelData.word
                    textFormat: Text.PlainText
                    color: option.selected ? MyTheme.colorFFE9C2 : "white"
                    font.pixelSize: 20
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.choose(option.modelData.male)
            }
        }
    }
}
