import QtQuick
import QtTest
import Tangliguo.Player

// The player's desktop controls against a stand-in player: keys, clicks, the wheel and the seek bar reach
// the player with the documented steps and bounds, and the bars hide after a while without movement.
Item {
    id: root
    width: 640
    height: 360

    Component {
        id: standIn
        QtObject {
            property real volume: 50
            property bool muted: false
            property bool paused: true
            property real position: 30
            property real duration: 120
            property string clockText: "00:30 / 02:00"
            property real seekedBy: 0
            property real seekedTo: -1
            function togglePause() { paused = !paused }
            function seekBy(seconds) { seekedBy += seconds }
            function seekTo(seconds) { seekedTo = seconds }
        }
    }

    Component {
        id: controlsOf
        PlayerControls {
            anchors.fill: parent
        }
    }

    Component {
        id: fullScreenSpy
        SignalSpy { signalName: "fullScreenToggled" }
    }

    TestCase {
        name: "PlayerControls"
        when: windowShown

        // A script error (a call on a missing player, say) fails the test.
        function init() {
            failOnWarning(/.*/)
        }

        function make(fullScreen) {
            const player = createTemporaryObject(standIn, root)
            const controls = createTemporaryObject(controlsOf, root, {player: player, fullScreen: fullScreen})
            const spy = createTemporaryObject(fullScreenSpy, root, {target: controls})
            controls.forceActiveFocus()
            return [player, controls, spy]
        }

        function test_keys_data() {
            return [
                {tag: "space pauses or plays", key: Qt.Key_Space, paused: false},
                {tag: "left seeks back 5 s", key: Qt.Key_Left, seekedBy: -5},
                {tag: "right seeks on 5 s", key: Qt.Key_Right, seekedBy: 5},
                {tag: "up raises the volume by 5", key: Qt.Key_Up, volume: 55},
                {tag: "down lowers the volume by 5", key: Qt.Key_Down, volume: 45},
                {tag: "up stops at 100", key: Qt.Key_Up, startVolume: 98, volume: 100},
                {tag: "down stops at 0", key: Qt.Key_Down, startVolume: 3, volume: 0},
                {tag: "m mutes", key: Qt.Key_M, muted: true},
                {tag: "f enters full screen", key: Qt.Key_F, toggled: [true]},
                {tag: "f leaves full screen", key: Qt.Key_F, fullScreen: true, toggled: [false]},
                {tag: "escape leaves full screen", key: Qt.Key_Escape, fullScreen: true, toggled: [false]},
                {tag: "escape in a window does nothing", key: Qt.Key_Escape, toggled: []},
            ]
        }

        function test_keys(data) {
            const [player, controls, spy] = make(data.fullScreen === true)
            if (data.startVolume !== undefined)
                player.volume = data.startVolume
            keyClick(data.key)
            compare(player.paused, data.paused === undefined ? true : data.paused)
            compare(player.seekedBy, data.seekedBy === undefined ? 0 : data.seekedBy)
            compare(player.volume, data.volume === undefined ? (data.startVolume || 50) : data.volume)
            compare(player.muted, data.muted === true)
            compare(spy.signalArguments.map(args => args[0]), data.toggled || [])
        }

        function test_aClickOnTheVideoPausesOrPlays() {
            const [player, controls] = make(false)
            mouseClick(controls, controls.width / 2, controls.height / 2)
            verify(!player.paused)
            mouseClick(controls, controls.width / 2, controls.height / 2)
            verify(player.paused)
        }

        function test_theWheelStepsTheVolumeByFivePerNotch() {
            const [player, controls] = make(false)
            mouseWheel(controls, controls.width / 2, controls.height / 2, 0, 2 * 120)
            compare(player.volume, 60)
            mouseWheel(controls, controls.width / 2, controls.height / 2, 0, -120)
            compare(player.volume, 55)
        }

        function test_theSeekBarSeeksToThePointPressed() {
            const [player, controls] = make(false)
            const bar = findChild(controls, "seekBar")
            mousePress(bar, bar.width / 4, bar.height / 2)
            fuzzyCompare(player.seekedTo, 30, 0.3)
            mouseMove(bar, bar.width * 2, bar.height / 2, -1, Qt.LeftButton)
            fuzzyCompare(player.seekedTo, 120, 0.01)
            mouseRelease(bar, bar.width * 2, bar.height / 2)
        }

        function test_theBarsHideWithoutMovementAndComeBackOnAMove() {
            const [player, controls] = make(false)
            verify(controls.shown)
            tryCompare(controls, "shown", false, 5000)
            mouseMove(controls, 10, 10)
            mouseMove(controls, 20, 20)
            verify(controls.shown)
        }

        function test_withoutAPlayerInputDoesNothing() {
            const controls = createTemporaryObject(controlsOf, root)
            controls.forceActiveFocus()
            keyClick(Qt.Key_Space)
            mouseClick(controls, controls.width / 2, controls.height / 2)
            mouseWheel(controls, controls.width / 2, controls.height / 2, 0, 120)
            mousePress(findChild(controls, "seekBar"), 10, 5)
            mouseRelease(findChild(controls, "seekBar"), 10, 5)
            verify(controls.shown)
        }
    }
}
