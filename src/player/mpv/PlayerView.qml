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
    signal miniPlayerAsked

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    VideoPicture {
        objectName: "videoItem"
        area: view
        player: view.player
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
        onMiniPlayerAsked: view.miniPlayerAsked()
        onFullScreenToggled: on => view.fullScreen = on
    }
}
