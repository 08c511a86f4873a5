import QtQuick

// A banner thumbnail: the cover (dimmed unless selected) over the title; never smaller than 46 × 81.78.
Item {
    id: root
    property string coverImg
    property color titleColor: "white"
    property bool selected: false
    property real margin: 0
    property string title
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    property real titleHeight: 1.2
    property real fontSize: 14
    property real pictureWidth: 69
    property real cardWidth: 69
    signal tap

    readonly property real cardW: Math.max(46, root.cardWidth)
    implicitWidth: cardW + 2 * margin
    implicitHeight: Math.max(46 * 16 / 9, cardW * 16 / 9) + 2 * margin

    Item {
        x: root.margin
        y: root.margin
        width: root.cardW
        height: root.implicitHeight - 2 * root.margin
        CachedNetworkImage {
            id: picture
            width: root.pictureWidth
            height: root.pictureWidth * 4 / 3
            url: root.coverImg
            radius: 4
            Rectangle {
                anchors.fill: parent
                radius: 4
                visible: !root.selected
                color: Qt.rgba(0x17 / 255, 0x18 / 255, 0x23 / 255, 0.2)
            }
        }
        Text {
            anchors.bottom: parent.bottom
            width: parent.width
            text: root.title
            color: root.titleColor
            font.pixelSize: root.fontSize
            lineHeight: root.titleHeight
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
