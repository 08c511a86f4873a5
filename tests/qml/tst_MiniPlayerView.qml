import QtQuick
import QtTest
import Tangliguo.Player

// The mini-player's view against a stand-in player: its buttons reach the player or ask the page, and its
// seek bar seeks to the point pressed.
Item {
    id: root
    width: 303
    height: 540

    Component {
        id: standIn
        QtObject {
            property bool paused: true
            property real position: 30
            property real duration: 120
            property string clockText: "00:30 / 02:00"
            property real seekedTo: -1
            property size videoSize: Qt.size(180, 320)
            property int activeSlot: 0
            property string picture: ""
            function togglePause() { paused = !paused }
            function pressPicture() { picture += "p" }
            function releasePicture() { picture += "r" }
            function cancelPicturePress() { picture += "c" }
            function seekTo(seconds) { seekedTo = seconds }
        }
    }

    Component {
        id: viewOf
        MiniPlayerView {
            anchors.fill: parent
        }
    }

    SignalSpy { id: backSpy; signalName: "back" }
    SignalSpy { id: nextSpy; signalName: "nextEpisode" }

    TestCase {
        name: "MiniPlayerView"
        when: windowShown

        function init() {
            failOnWarning(/.*/)
        }

        function test_theButtonsReachThePlayerOrAskThePageAndTheSeekBarSeeks() {
            const player = createTemporaryObject(standIn, root)
            const view = createTemporaryObject(viewOf, root, {player: player, title: "剧 第1集"})
            backSpy.target = view
            nextSpy.target = view
            mouseClick(findChild(view, "miniPlayButton"))
            compare(player.paused, false)
            mouseClick(findChild(view, "miniNextButton"))
            compare(nextSpy.count, 1)
            mouseClick(findChild(view, "fullWindowButton"))
            compare(backSpy.count, 1)
            compare(player.paused, false, "no button is a click on the picture")

            mouseClick(view, view.width / 2, view.height / 2)
            compare(player.picture, "pr")
            const bar = findChild(view, "miniSeekBar")
            mousePress(bar, bar.width / 4, bar.height / 2)
            fuzzyCompare(player.seekedTo, 30, 0.5)
            mouseMove(bar, bar.width * 2, bar.height / 2, -1, Qt.LeftButton)
            fuzzyCompare(player.seekedTo, 120, 0.01)
            mouseRelease(bar, bar.width * 2, bar.height / 2)
        }

        function test_withoutAPlayerInputDoesNothing() {
            const view = createTemporaryObject(viewOf, root)
            mouseClick(findChild(view, "miniPlayButton"))
            mouseClick(view, view.width / 2, view.height / 2)
            mousePress(findChild(view, "miniSeekBar"), 10, 5)
            mouseRelease(findChild(view, "miniSeekBar"), 10, 5)
            compare(findChild(view, "miniPositionText").text, "00:00 / 00:00")
        }
    }
}
