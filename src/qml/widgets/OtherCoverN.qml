import QtQuick

// The fixed-size drama cover (181 × 302): picture with the episode text, title, description.
Item {
    id: root
    property string episodeText
    property string details
    property string coverImg
    property string title
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    signal tap

    implicitWidth: 181
    implicitHeight: 302

    CachedNetworkImage {
        id: picture
        width: 181
        height: 242
        url: root.coverImg
        radius: 8
        Text {
            anchors { right: parent.right; bottom: parent.bottom; margins: 8 }
            text: root.episodeText
            color: "white"
            font.pixelSize: 14
            textFormat: Text.PlainText
        }
    }
    Text {
        id: titleLine
        anchors.top: picture.bottom
        anchors.topMargin: 6
        width: parent.width
        text: root.title
        color: "white"
        font.pixelSize: 18
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
    }
    Text {
        anchors.top: titleLine.bottom
        width: parent.width
        text: root.details
        color: MyTheme.color9E9E9E
        font.pixelSize: 14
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
