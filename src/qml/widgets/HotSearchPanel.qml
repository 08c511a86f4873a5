import QtQuick
import Tangliguo.Ui

// The hot-search list: its heading, then one row per drama title with its rank badge. The owner sets the
// size and answers `tapItem`.
Column {
    id: panel
    required property list<string> titles
    signal tapItem(int index)

    objectName: "hotSection"
    spacing: 4
    clip: true

    Text {
        height: 36
        text: "全网短视频热搜榜"
        color: MyTheme.colorFFCF83
        font.pixelSize: 18
        font.bold: true
    }
    Repeater {
        objectName: "hotRows"
        model: panel.titles
        delegate: Item {
            id: hotRow
            required property string modelData
            required property int index
            objectName: "hotRow" + index
            width: panel.width
            height: 34
            Rectangle {
                id: badge
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                radius: 11
                color: TopMenuLogic.rankColor(hotRow.index + 1)
                Text {
                    anchors.centerIn: parent
                    text: hotRow.index + 1
                    color: "white"
                    font.pixelSize: 13
                }
            }
            Text {
                anchors { left: badge.right; leftMargin: 12; right: parent.right; verticalCenter: parent.verticalCenter }
                text: hotRow.modelData
                color: "white"
                font.pixelSize: 16
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: panel.tapItem(hotRow.index)
            }
        }
    }
}
