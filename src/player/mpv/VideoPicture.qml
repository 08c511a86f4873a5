import QtQuick
import Tangliguo.Player

// The player's picture fitted inside `area` with black bars around it; whole pixels, so the picture is not
// resampled at half-pixel offsets. One view for each of the player's engine slots: the playing one on top,
// the next file prepared and drawn under it.
Item {
    id: picture
    required property Item area
    property var player: null
    readonly property size videoSize: player ? player.videoSize : Qt.size(0, 0)
    readonly property real fit: videoSize.width > 0 && videoSize.height > 0
                                  ? Math.min(area.width / videoSize.width, area.height / videoSize.height) : 0
    width: fit > 0 ? Math.round(videoSize.width * fit) : area.width
    height: fit > 0 ? Math.round(videoSize.height * fit) : area.height
    x: Math.round((area.width - width) / 2)
    y: Math.round((area.height - height) / 2)
    visible: player !== null

    MpvVideoItem {
        anchors.fill: parent
        player: picture.player
        slot: 0
        z: picture.player && picture.player.activeSlot === 0 ? 1 : 0
    }

    MpvVideoItem {
        anchors.fill: parent
        player: picture.player
        slot: 1
        z: picture.player && picture.player.activeSlot === 1 ? 1 : 0
    }
}
