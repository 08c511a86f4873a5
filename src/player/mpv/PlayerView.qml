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

    // Fitted inside the view with black bars; whole pixels, so the picture is not resampled at half-pixel
    // offsets. One view for each of the player's engine slots: the playing one on top, the next file
    // prepared and drawn under it.
    Item {
        objectName: "videoItem"
        readonly property size videoSize: view.player ? view.player.videoSize : Qt.size(0, 0)
        readonly property real fit: videoSize.width > 0 && videoSize.height > 0
                                      ? Math.min(view.width / videoSize.width, view.height / videoSize.height) : 0
        width: fit > 0 ? Math.round(videoSize.width * fit) : view.width
        height: fit > 0 ? Math.round(videoSize.height * fit) : view.height
        x: Math.round((view.width - width) / 2)
        y: Math.round((view.height - height) / 2)
        visible: view.player !== null

        MpvVideoItem {
            anchors.fill: parent
            player: view.player
            slot: 0
            z: view.player && view.player.activeSlot === 0 ? 1 : 0
        }

        MpvVideoItem {
            anchors.fill: parent
            player: view.player
            slot: 1
            z: view.player && view.player.activeSlot === 1 ? 1 : 0
        }
    }

    // The episode's server could not prove who it is: nothing of it is played, and trying again cannot help.
    Rectangle {
        objectName: "certificateRefused"
        anchors.centerIn: parent
        visible: view.player !== null && view.player.certificateRefused
        width: refusedText.implicitWidth + 48
        height: 56
        radius: 28
        color: "#B3000000"
        Text {
            id: refusedText
            anchors.centerIn: parent
            text: "视频服务器的证书无法验证，无法播放"
            color: "white"
            font.pixelSize: 20
        }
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
