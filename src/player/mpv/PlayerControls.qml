import QtQuick
import QtQuick.Controls
import Tangliguo.Player

// Desktop controls: top bar (back, title), seek bar, bottom bar (play/pause, position, speed, volume, full
// screen). A click toggles play/pause and a held button plays fast, the wheel steps the volume by 5, and the
// bars hide 3 s after the last move or key.
FocusScope {
    id: controls
    property var player: null
    property string title: ""
    property bool fullScreen: false
    readonly property bool shown: hideTimer.running || seekBar.active
    signal back
    signal fullScreenToggled(bool on)
    signal miniPlayerAsked

    function poke() {
        hideTimer.restart()
    }
    function stepVolume(delta) {
        if (player)
            player.volume = Math.max(0, Math.min(100, player.volume + delta))
        poke()
    }

    Timer {
        id: hideTimer
        interval: 3000
        running: true
    }

    // What a key does is the page's to decide; a key only shows the bars here.
    Keys.onPressed: event => {
        controls.poke()
        event.accepted = false
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: controls.shown ? Qt.ArrowCursor : Qt.BlankCursor
        onPositionChanged: controls.poke()
        // A click plays or pauses; held down, the picture plays fast until the button is let go.
        onPressed: {
            controls.forceActiveFocus()
            if (controls.player)
                controls.player.pressPicture()
            controls.poke()
        }
        onReleased: {
            if (controls.player)
                controls.player.releasePicture()
            controls.poke()
        }
        onCanceled: {
            if (controls.player)
                controls.player.cancelPicturePress()
        }
        onWheel: wheel => controls.stepVolume(5 * Math.round(wheel.angleDelta.y / 120))
    }

    // Top bar: back and title.
    Rectangle {
        id: topBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 64
        opacity: controls.shown ? 1 : 0
        visible: opacity > 0
        gradient: Gradient {
            GradientStop { position: 0; color: "#99000000" }
            GradientStop { position: 1; color: "#00000000" }
        }
        Behavior on opacity { NumberAnimation { duration: 200 } }

        Row {
            anchors { left: parent.left; leftMargin: 24; verticalCenter: parent.verticalCenter }
            spacing: 16
            Image {
                objectName: "backButton"
                Accessible.role: Accessible.Button
                Accessible.name: "返回"
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/assets/images/icon_back_w.png"
                height: 20
                fillMode: Image.PreserveAspectFit
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -10
                    onClicked: controls.back()
                }
            }
            Text {
                objectName: "playerTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: controls.title
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 22
            }
        }

        // A small window on top that goes on playing while the main window is out of the way.
        Canvas {
            objectName: "miniPlayerButton"
            Accessible.role: Accessible.Button
            Accessible.name: "小窗播放"
            anchors { right: parent.right; rightMargin: 24; verticalCenter: parent.verticalCenter }
            width: 28
            height: 28
            ToolTip.visible: miniPlayerArea.containsMouse
            ToolTip.delay: 500
            ToolTip.text: "小窗播放"
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.strokeStyle = "white"
                ctx.fillStyle = "white"
                ctx.lineWidth = 2
                ctx.strokeRect(3, 5, 22, 18)
                ctx.fillRect(14, 14, 9, 7)
            }
            MouseArea {
                id: miniPlayerArea
                anchors.fill: parent
                anchors.margins: -8
                hoverEnabled: true
                onClicked: {
                    controls.miniPlayerAsked()
                    controls.poke()
                }
            }
        }
    }

    // Bottom: the seek bar over the button bar.
    Rectangle {
        id: bottomBar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 96
        opacity: controls.shown ? 1 : 0
        visible: opacity > 0
        gradient: Gradient {
            GradientStop { position: 0; color: "#00000000" }
            GradientStop { position: 1; color: "#99000000" }
        }
        Behavior on opacity { NumberAnimation { duration: 200 } }

        SeekBar {
            id: seekBar
            objectName: "seekBar"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24; topMargin: 20 }
            height: 16
            player: controls.player
            following: bottomBar.visible
            onMoved: controls.poke()
        }

        Item {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 24; bottomMargin: 12 }
            height: 40

            Row {
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                spacing: 20
                PlayPauseButton {
                    objectName: "playButton"
                    width: 28
                    height: 28
                    player: controls.player
                    onTapped: controls.poke()
                }
                Text {
                    objectName: "positionText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: controls.player ? controls.player.clockText : "00:00 / 00:00"
                    color: "white"
                    font.pixelSize: 18
                }
            }

            Row {
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                spacing: 24
                Text {
                    id: speedButton
                    objectName: "speedButton"
                    Accessible.role: Accessible.Button
                    Accessible.name: "倍速"
                    anchors.verticalCenter: parent.verticalCenter
                    text: controls.player ? controls.player.speedLabel : "倍速"
                    color: controls.player && controls.player.speedHeld ? "#FF6A3D" : "white"
                    font.pixelSize: 18
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -10
                        onClicked: {
                            speedMenu.open = !speedMenu.open
                            controls.poke()
                        }
                    }

                    // The speeds, fastest on top, over the speed button; closes once one is picked or the bars hide.
                    Rectangle {
                        id: speedMenu
                        objectName: "speedMenu"
                        property bool open: false
                        visible: open
                        x: Math.round((speedButton.width - width) / 2)
                        y: -height - 20
                        width: 96
                        height: speedColumn.implicitHeight + 16
                        radius: 8
                        color: "#CC1A1A1A"
                        Connections {
                            target: bottomBar
                            function onVisibleChanged() {
                                if (!bottomBar.visible)
                                    speedMenu.open = false
                            }
                        }
                        Column {
                            id: speedColumn
                            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                            Repeater {
                                model: controls.player ? controls.player.speedMenu : []
                                Text {
                                    objectName: "speedStep" + modelData
                                    Accessible.role: Accessible.Button
                                    Accessible.name: modelData + " 倍速"
                                    width: speedColumn.width
                                    height: 40
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    text: modelData + "×"
                                    color: controls.player && controls.player.speed === modelData ? "#FF6A3D" : "white"
                                    font.pixelSize: 18
                                    MouseArea {
                                        anchors.fill: parent
                                        onClicked: {
                                            controls.player.speed = modelData
                                            speedMenu.open = false
                                            controls.poke()
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                Canvas {
                    id: volumeButton
                    objectName: "volumeButton"
                    Accessible.role: Accessible.Button
                    Accessible.name: controls.player && controls.player.muted ? "取消静音" : "静音"
                    width: 28
                    height: 28
                    readonly property bool silent: !controls.player || controls.player.muted || controls.player.volume === 0
                    onSilentChanged: requestPaint()
                    onPaint: {
                        const ctx = getContext("2d")
                        ctx.reset()
                        ctx.fillStyle = "white"
                        ctx.strokeStyle = "white"
                        ctx.lineWidth = 2
                        ctx.beginPath()
                        ctx.moveTo(3, 10)
                        ctx.lineTo(9, 10)
                        ctx.lineTo(16, 4)
                        ctx.lineTo(16, 24)
                        ctx.lineTo(9, 18)
                        ctx.lineTo(3, 18)
                        ctx.closePath()
                        ctx.fill()
                        ctx.beginPath()
                        if (silent) {
                            ctx.moveTo(19, 10)
                            ctx.lineTo(26, 18)
                            ctx.moveTo(26, 10)
                            ctx.lineTo(19, 18)
                        } else {
                            ctx.arc(16, 14, 8, -Math.PI / 4, Math.PI / 4)
                        }
                        ctx.stroke()
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            if (controls.player)
                                controls.player.muted = !controls.player.muted
                            controls.poke()
                        }
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: controls.player ? controls.player.volume : 0
                    color: "white"
                    font.pixelSize: 16
                    width: 32
                }
                Canvas {
                    objectName: "fullScreenButton"
                    Accessible.role: Accessible.Button
                    Accessible.name: controls.fullScreen ? "退出全屏" : "全屏"
                    width: 28
                    height: 28
                    onPaint: {
                        const ctx = getContext("2d")
                        ctx.reset()
                        ctx.strokeStyle = "white"
                        ctx.lineWidth = 2.5
                        ctx.beginPath()
                        for (const [x, y, dx, dy] of [[3, 3, 1, 1], [25, 3, -1, 1], [3, 25, 1, -1], [25, 25, -1, -1]]) {
                            ctx.moveTo(x + 8 * dx, y)
                            ctx.lineTo(x, y)
                            ctx.lineTo(x, y + 8 * dy)
                        }
                        ctx.stroke()
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            controls.fullScreenToggled(!controls.fullScreen)
                            controls.poke()
                        }
                    }
                }
            }
        }
    }
}
