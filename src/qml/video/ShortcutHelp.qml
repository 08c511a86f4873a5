import QtQuick
import Tangliguo.Widgets

// The player's keyboard help: one row per key, over the video until "?", F1 or Esc closes it.
Rectangle {
    id: help
    required property var keys
    required property var texts
    signal close

    objectName: "shortcutHelp"
    width: 420
    height: column.height + 56
    radius: 16
    color: "#D9000000"
    Accessible.role: Accessible.Dialog
    Accessible.name: "快捷键说明"

    MouseArea {
        anchors.fill: parent
        onClicked: help.close()
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 28 }
        spacing: 14
        Text {
            text: "快捷键说明"
            color: MyTheme.colorFFCF83
            font.pixelSize: 22
        }
        Repeater {
            model: help.keys.length
            Row {
                required property int index
                spacing: 24
                Text {
                    width: 120
                    text: help.keys[parent.index]
                    color: "white"
                    font.pixelSize: 18
                }
                Text {
                    text: help.texts[parent.index]
                    color: "#CCFFFFFF"
                    font.pixelSize: 18
                }
            }
        }
    }
}
