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

    // Every part is placed by its own x and y, without a box of their own around them: a grid makes a row of
    // these at a time while it scrolls.
    readonly property real cardWidth: root.width - root.leftMargin - root.rightMargin
    CachedNetworkImage {
        id: picture
        x: root.leftMargin
        width: root.cardWidth
        height: root.height - titleLine.height - detailsLine.height - 8
        url: root.coverImg
        radius: 8
        Rectangle {
            y: parent.height - 60
            width: parent.width
            height: 60
            radius: 8
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: "#B3000000" }
            }
        }
        Text {
            x: parent.width - 10 - width
            y: parent.height - 10 - height
            text: root.episodeText
            color: "white"
            font.pixelSize: 16
            textFormat: Text.PlainText
        }
    }
    Text {
        id: titleLine
        x: root.leftMargin
        y: picture.height + 8
        width: root.cardWidth
        text: root.title
        color: "white"
        font.pixelSize: 22
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
    }
    Text {
        id: detailsLine
        x: root.leftMargin
        y: titleLine.y + titleLine.height
        width: root.cardWidth
        text: root.details
        color: MyTheme.color9E9E9E
        font.pixelSize: 16
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
    }
    MouseArea {
        x: root.leftMargin
        width: root.cardWidth
        height: root.height
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tap()
    }
}
