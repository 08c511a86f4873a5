import QtQuick
import Tangliguo.Player

// The seek bar of the full window and of the mini-player: the played part and a knob over the track, a press
// or a drag seeks, and a pointer resting on it shows the picture of the second under it above the bar. In
// the full window the picture stays within the bar's ends; given `bounds`, it stays inside that item
// instead, made smaller where there is not room for it.
Item {
    id: bar
    property var player: null
    // Followed only while the bar shows: each move redraws the window.
    property bool following: true
    property real trackHeight: 4
    property real knobSize: 14
    property real pictureWidth: 160
    property int clockPixelSize: 16
    property Item bounds: null
    readonly property bool active: dragArea.pressed || dragArea.containsMouse
    signal moved

    Accessible.role: Accessible.Slider
    Accessible.name: "播放进度"

    readonly property real fraction: following && player && player.duration > 0
                                     ? Math.min(1, player.position / player.duration) : 0
    Rectangle {
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        height: bar.trackHeight
        radius: height / 2
        color: "#33FFFFFF"
    }
    Rectangle {
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        width: parent.width * bar.fraction
        height: bar.trackHeight
        radius: height / 2
        color: "white"
        opacity: 0.6
    }
    Rectangle {
        x: parent.width * bar.fraction - width / 2
        anchors.verticalCenter: parent.verticalCenter
        width: bar.knobSize
        height: bar.knobSize
        radius: width / 2
        color: "white"
        opacity: 0.6
    }
    MouseArea {
        id: dragArea
        anchors.fill: parent
        anchors.margins: -6
        hoverEnabled: true
        readonly property var preview: (bar.player && bar.player.preview) || null
        // The press area reaches past the bar: measure from the bar's own left end.
        function secondAt(mouseX) {
            const x = mapToItem(bar, mouseX, 0).x
            return Math.max(0, Math.min(1, x / bar.width)) * bar.player.duration
        }
        function seek(mouseX) {
            if (bar.player && bar.player.duration > 0)
                bar.player.seekTo(secondAt(mouseX))
        }
        function ask(mouseX) {
            if (preview && bar.player.duration > 0)
                preview.request(secondAt(mouseX))
        }
        onEntered: {
            if (preview)
                preview.enter()
            ask(mouseX)
        }
        onExited: {
            if (preview)
                preview.leave()
        }
        onPressed: mouse => seek(mouse.x)
        onPositionChanged: mouse => {
            bar.moved()
            if (pressed)
                seek(mouse.x)
            ask(mouse.x)
        }
    }

    // The picture of the second under the pointer, above the bar.
    Rectangle {
        id: previewBox
        objectName: "seekPreview"
        readonly property var preview: dragArea.preview
        readonly property size pictureSize: preview ? preview.pictureSize : Qt.size(0, 0)
        readonly property real textBand: bar.clockPixelSize + 14
        readonly property int margin: 4
        // Where the bounds are, in the bar's own coordinates, looked up again as the pointer moves.
        readonly property rect room: {
            dragArea.mouseX
            return bar.bounds ? bar.bounds.mapToItem(bar, 0, 0, bar.bounds.width, bar.bounds.height)
                              : Qt.rect(0, -Infinity, bar.width, Infinity)
        }
        readonly property real pictureWidth: pictureSize.width > 0
                                             ? Math.min(bar.pictureWidth, room.width - 2 * margin - 4,
                                                        (-room.y - 12 - margin - textBand) * pictureSize.width / pictureSize.height)
                                             : 0
        visible: dragArea.containsMouse && preview !== null && preview.hasPicture && pictureWidth > 0
        width: Math.round(pictureWidth) + 4
        height: pictureSize.width > 0 ? Math.round(pictureWidth * pictureSize.height / pictureSize.width) + textBand : 0
        x: Math.max(room.x + (bar.bounds ? margin : 0),
                    Math.min(room.x + room.width - width - (bar.bounds ? margin : 0),
                             dragArea.mapToItem(bar, dragArea.mouseX, 0).x - width / 2))
        y: -height - 12
        radius: 4
        color: "#CC1A1A1A"
        SeekPreviewPicture {
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 2 }
            height: parent.height - previewBox.textBand
            preview: previewBox.preview
        }
        Text {
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 5 }
            text: previewBox.preview ? previewBox.preview.pictureClock : ""
            color: "white"
            font.pixelSize: bar.clockPixelSize
        }
    }
}
