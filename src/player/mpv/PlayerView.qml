import QtQuick
import Tangliguo.Player

// The video view of the shared player with the desktop controls around it. Black and empty without a
// player.
FocusScope {
    id: view
    property var player: null
    property string title: ""
    property bool fullScreen: false
    signal back

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    MpvVideoItem {
        objectName: "videoItem"
        anchors.fill: parent
        visible: view.player !== null
        player: view.player
    }

    PlayerControls {
        anchors.fill: parent
        focus: true
        player: view.player
        title: view.title
        fullScreen: view.fullScreen
        onBack: view.back()
        onFullScreenToggled: on => view.fullScreen = on
    }
}
