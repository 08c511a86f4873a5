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

    // One view for each of the player's engine slots: the playing one on top, the next file prepared and
    // drawn under it.
    MpvVideoItem {
        objectName: "videoItem"
        anchors.fill: parent
        visible: view.player !== null
        player: view.player
        slot: 0
        z: view.player && view.player.activeSlot === 0 ? 1 : 0
    }

    MpvVideoItem {
        anchors.fill: parent
        visible: view.player !== null
        player: view.player
        slot: 1
        z: view.player && view.player.activeSlot === 1 ? 1 : 0
    }

    PlayerControls {
        anchors.fill: parent
        z: 2
        focus: true
        player: view.player
        title: view.title
        fullScreen: view.fullScreen
        onBack: view.back()
        onFullScreenToggled: on => view.fullScreen = on
    }
}
