import QtQuick
import QtTest
import Tangliguo.Player

// The player's desktop controls against a stand-in player: clicks, the wheel and the seek bar reach
// the player with the documented steps and bounds, and the bars hide after a while without movement.
Item {
    id: root
    width: 640
    height: 360
    property int passedKey: 0
    Keys.onPressed: event => passedKey = event.key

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
            property real speed: 1
            property bool speedHeld: false
            property var speedMenu: [3, 2, 1.5, 1.25, 1, 0.75]
            // The player's own caption rule is tested with it; here only that the button shows it.
            readonly property string speedLabel: speed === 1 ? "倍速" : "x" + speed
            property string picture: ""
            function togglePause() { paused = !paused }
            function pressPicture() { picture += "p" }
            function releasePicture() { picture += "r" }
            function cancelPicturePress() { picture += "c" }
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
            controls.forceActiveFocus()
            return [player, controls]
        }

        // The page decides what a key does (see PlayerKeys); the controls show their bars and pass it on.
        function test_aKeyShowsTheBarsAndGoesOnToThePage() {
            const [player, controls] = make(false)
            tryCompare(controls, "shown", false, 5000)
            keyClick(Qt.Key_Space)
            verify(controls.shown)
            compare(player.paused, true)
            compare(root.passedKey, Qt.Key_Space)
        }

        // Whether it is a click or a hold is the player's to decide; the picture passes the button on.
        function test_theButtonOnThePictureGoesToThePlayer() {
            const [player, controls] = make(false)
            mouseClick(controls, controls.width / 2, controls.height / 2)
            mousePress(controls, controls.width / 2, controls.height / 2)
            compare(player.picture, "prp")
            mouseRelease(controls, controls.width / 2, controls.height / 2)
            compare(player.picture, "prpr")
        }

        function test_theSpeedMenuOffersEveryStepAndSetsThePickedOne() {
            const [player, controls] = make(false)
            const button = findChild(controls, "speedButton")
            const menu = findChild(controls, "speedMenu")
            compare(button.text, "倍速")
            verify(!menu.visible)
            mouseClick(button)
            verify(menu.visible)
            for (const [row, step] of player.speedMenu.entries())
                compare(findChild(controls, "speedStep" + step).y, 40 * row, step)
            mouseClick(findChild(controls, "speedStep1.5"))
            compare(player.speed, 1.5)
            verify(!menu.visible)
            compare(button.text, "x1.5")
            // The menu goes with the bars.
            mouseClick(button)
            tryCompare(menu, "visible", false, 5000)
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
