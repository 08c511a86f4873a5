import QtQuick
import Tangliguo.Ui

// The ranking cover, 260 × 417 (scaled): picture under a caption panel in the rank's colour with "TOP n",
// title and episodes.
Item {
    id: root
    property string episodeText
    property string coverImg
    property int rank: 0
    property string title
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    signal tap

    readonly property var stops: EnumUtil.colorList(root.rank % 6)
    readonly property real cardWidth: MyTheme.scaled(260)
    readonly property real leftMargin: root.rank !== 0 ? MyTheme.scaled(10) : 0
    readonly property real rightMargin: root.rank !== 11 ? MyTheme.scaled(10) : 0
    implicitWidth: cardWidth + leftMargin + rightMargin
    implicitHeight: MyTheme.scaled(417)

    Item {
        x: root.leftMargin
        width: root.cardWidth
        height: root.height
        clip: true
        CachedNetworkImage {
            width: root.cardWidth
            height: root.cardWidth * 4 / 3
            url: root.coverImg
            radius: 8
        }
        Rectangle {
            id: panel
            anchors.bottom: parent.bottom
            width: root.cardWidth
            height: 0.45 * root.cardWidth
            radius: 8
            gradient: Gradient {
                GradientStop { position: 0.0; color: root.stops.length === 5 ? root.stops[0] : "transparent" }
                GradientStop { position: 0.25; color: root.stops.length === 5 ? root.stops[1] : "transparent" }
                GradientStop { position: 0.5; color: root.stops.length === 5 ? root.stops[2] : "transparent" }
                GradientStop { position: 0.75; color: root.stops.length === 5 ? root.stops[3] : "transparent" }
                GradientStop { position: 1.0; color: root.stops.length === 5 ? root.stops[4] : "transparent" }
            }
            Column {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
                spacing: 2
                Text {
                    objectName: "rankBadge"
                    text: "TOP " + (root.rank + 1)
                    color: MyTheme.colorFFCF83
                    font.pixelSize: 30
                    font.bold: true
                    font.italic: true
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: root.title
                    color: "white"
                    font.pixelSize: 20
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
                Text {
                    text: root.episodeText
                    color: "#B3FFFFFF"
                    font.pixelSize: 14
                    textFormat: Text.PlainText
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.tap()
        }
    }
}
