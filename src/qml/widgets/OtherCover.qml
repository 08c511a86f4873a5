import QtQuick

// The standard drama cover, 260 × 417 (scaled): picture with the episode text over a darkening strip, title,
// description. In home mode it keeps 10 (scaled) from its neighbours, none before the first (index 0) or after
// the twelfth (index 11).
Item {
    id: root
    property string episodeText
    property string details
    property string coverImg
    property string title
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    property int index: -1
    property bool isHome: false
    signal tap

    readonly property real leftMargin: root.isHome && root.index !== 0 ? MyTheme.scaled(10) : 0
    readonly property real rightMargin: root.isHome && root.index !== 11 ? MyTheme.scaled(10) : 0
    implicitWidth: MyTheme.scaled(260) + leftMargin + rightMargin
    implicitHeight: MyTheme.scaled(417)

    Item {
        id: card
        x: root.leftMargin
        width: root.width - root.leftMargin - root.rightMargin
        height: root.height
        CachedNetworkImage {
            id: picture
            width: parent.width
            height: parent.height - titleLine.height - detailsLine.height - 8
            url: root.coverImg
            radius: 8
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 60
                radius: 8
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: "#B3000000" }
                }
            }
            Text {
                anchors { right: parent.right; bottom: parent.bottom; margins: 10 }
                text: root.episodeText
                color: "white"
                font.pixelSize: 16
                textFormat: Text.PlainText
            }
        }
        Text {
            id: titleLine
            anchors.top: picture.bottom
            anchors.topMargin: 8
            width: parent.width
            text: root.title
            color: "white"
            font.pixelSize: 22
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
        Text {
            id: detailsLine
            anchors.top: titleLine.bottom
            width: parent.width
            text: root.details
            color: MyTheme.color9E9E9E
            font.pixelSize: 16
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.tap()
        }
    }
}
