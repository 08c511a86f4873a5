import QtQuick
import Tangliguo.Utils
import Tangliguo.Widgets

// One episode tile: the playing picture on the current episode, its number otherwise, and the lock tag.
Rectangle {
    id: tile
    required property int sortId
    required property bool isCurrent
    // The current episode plays: its picture moves; otherwise it holds still on the frame it shows.
    required property bool playing
    required property string lockTag
    signal tap

    Accessible.role: Accessible.Button
    Accessible.name: "第" + sortId + "集" + (lockTag === "" ? "" : "，未解锁")
    radius: 8
    color: isCurrent ? "#33FFE9C2" : "#1AFFFFFF"
    border.color: isCurrent ? MyTheme.colorFFE9C2 : "transparent"

    // Only the current tile animates, and only while its episode plays and its window can be seen.
    WindowExposure {
        id: exposure
        window: tile.isCurrent ? tile.Window.window : null
    }
    // Every other frame of the picture, each shown twice as long: the bars move through the same heights
    // at the same pace with half the window frames.
    AnimatedImage {
        id: playingPicture
        anchors.centerIn: parent
        visible: tile.isCurrent
        source: tile.isCurrent ? "qrc:/assets/images/playing.gif" : ""
        width: 25
        fillMode: Image.PreserveAspectFit
        playing: false
    }
    Timer {
        interval: 140
        repeat: true
        running: tile.playing && exposure.shown && playingPicture.frameCount > 1
        onTriggered: playingPicture.currentFrame = (playingPicture.currentFrame + 2) % playingPicture.frameCount
    }
    Text {
        anchors.centerIn: parent
        visible: !tile.isCurrent
        text: tile.sortId
        color: "white"
        font.pixelSize: 18
    }
    Image {
        anchors { top: parent.top; right: parent.right }
        visible: tile.lockTag !== ""
        source: tile.lockTag === "" ? "" : "qrc:/assets/images/" + tile.lockTag + ".png"
        height: 14
        fillMode: Image.PreserveAspectFit
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tap()
    }
}
