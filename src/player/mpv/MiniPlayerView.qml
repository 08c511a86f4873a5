import QtQuick
import QtQuick.Controls

// The mini-player's view: the picture over the whole window, and over it, while the pointer is there, the
// title and the way back to the full window at the top, the seek bar with its preview, play/pause, the next
// episode and the time at the bottom. A click on the picture plays or pauses and a held button plays fast, as
// in the full window; the top bar moves the window.
FocusScope {
    id: view
    property var player: null
    property string title: ""
    readonly property bool shown: hideTimer.running || hover.containsMouse || seekBar.active
    signal back
    signal nextEpisode

    function poke() {
        hideTimer.restart()
    }

    Timer {
        id: hideTimer
        interval: 3000
        running: true
    }

    Keys.onPressed: event => {
        view.poke()
        event.accepted = false
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    VideoPicture {
        objectName: "miniVideoItem"
        area: view
        player: view.player
    }

    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        onPositionChanged: view.poke()
        onPressed: {
            view.forceActiveFocus()
            if (view.player)
                view.player.pressPicture()
        }
        onReleased: {
            if (view.player)
                view.player.releasePicture()
        }
        onCanceled: {
            if (view.player)
                view.player.cancelPicturePress()
        }
    }

    // Top: the title, and back to the full window; the rest of the bar moves the window.
    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 44
        opacity: view.shown ? 1 : 0
        visible: opacity > 0
        gradient: Gradient {
            GradientStop { position: 0; color: "#B3000000" }
            GradientStop { position: 1; color: "#00000000" }
        }
        Behavior on opacity { NumberAnimation { duration: 200 } }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onPressed: Window.window.startSystemMove()
        }
        Text {
            anchors { left: parent.left; right: backButton.left; leftMargin: 12; rightMargin: 8; verticalCenter: parent.verticalCenter }
            text: view.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: "white"
            font.pixelSize: 14
        }
        Canvas {
            id: backButton
            objectName: "fullWindowButton"
            Accessible.role: Accessible.Button
            Accessible.name: "回到完整窗口"
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            width: 24
            height: 24
            ToolTip.visible: backArea.containsMouse
            ToolTip.delay: 500
            ToolTip.text: "回到完整窗口"
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.strokeStyle = "white"
                ctx.lineWidth = 2
                ctx.strokeRect(2, 4, 20, 16)
                // An arrow out of the small picture towards the big one.
                ctx.beginPath()
                ctx.moveTo(8, 16)
                ctx.lineTo(16, 8)
                ctx.moveTo(10, 8)
                ctx.lineTo(16, 8)
                ctx.lineTo(16, 14)
                ctx.stroke()
            }
            MouseArea {
                id: backArea
                anchors.fill: parent
                anchors.margins: -6
                hoverEnabled: true
                onClicked: view.back()
            }
        }
    }

    // Bottom: the seek bar over play/pause, the next episode and the time.
    Rectangle {
        id: bottomBar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 64
        opacity: view.shown ? 1 : 0
        visible: opacity > 0
        gradient: Gradient {
            GradientStop { position: 0; color: "#00000000" }
            GradientStop { position: 1; color: "#B3000000" }
        }
        Behavior on opacity { NumberAnimation { duration: 200 } }

        // The preview stays inside the small window, smaller where it has to be.
        SeekBar {
            id: seekBar
            objectName: "miniSeekBar"
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 12; rightMargin: 12; topMargin: 8 }
            height: 12
            player: view.player
            following: bottomBar.visible
            trackHeight: 3
            knobSize: 10
            pictureWidth: 120
            clockPixelSize: 12
            bounds: view
            onMoved: view.poke()
        }

        Row {
            anchors { left: parent.left; leftMargin: 12; bottom: parent.bottom; bottomMargin: 10 }
            spacing: 14
            PlayPauseButton {
                objectName: "miniPlayButton"
                width: 24
                height: 24
                reach: 4
                player: view.player
                onTapped: view.poke()
            }
            Canvas {
                objectName: "miniNextButton"
                Accessible.role: Accessible.Button
                Accessible.name: "下一集"
                width: 24
                height: 24
                ToolTip.visible: nextArea.containsMouse
                ToolTip.delay: 500
                ToolTip.text: "下一集"
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.fillStyle = "white"
                    ctx.beginPath()
                    ctx.moveTo(4, 4)
                    ctx.lineTo(16, 12)
                    ctx.lineTo(4, 20)
                    ctx.closePath()
                    ctx.fill()
                    ctx.fillRect(17, 4, 3, 16)
                }
                MouseArea {
                    id: nextArea
                    anchors.fill: parent
                    anchors.margins: -4
                    hoverEnabled: true
                    onClicked: {
                        view.nextEpisode()
                        view.poke()
                    }
                }
            }
        }
        Text {
            objectName: "miniPositionText"
            anchors { right: parent.right; rightMargin: 12; bottom: parent.bottom; bottomMargin: 13 }
            text: view.player ? view.player.clockText : "00:00 / 00:00"
            color: "white"
            font.pixelSize: 12
        }
    }
}
