import QtQuick

// Play or pause the player: a triangle while it is paused, two bars while it plays. Drawn on a 28-unit grid
// and scaled to the button's size; `reach` widens the area a click lands in.
Canvas {
    id: button
    property var player: null
    property real reach: 0
    readonly property bool paused: !player || player.paused
    signal tapped

    Accessible.role: Accessible.Button
    Accessible.name: paused ? "播放" : "暂停"
    onPausedChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        ctx.scale(width / 28, height / 28)
        ctx.fillStyle = "white"
        if (paused) {
            ctx.beginPath()
            ctx.moveTo(6, 3)
            ctx.lineTo(25, 14)
            ctx.lineTo(6, 25)
            ctx.closePath()
            ctx.fill()
        } else {
            ctx.fillRect(6, 4, 6, 20)
            ctx.fillRect(17, 4, 6, 20)
        }
    }
    MouseArea {
        anchors.fill: parent
        anchors.margins: -button.reach
        onClicked: {
            if (button.player)
                button.player.togglePause()
            button.tapped()
        }
    }
}
