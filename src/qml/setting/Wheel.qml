import QtQuick

// A wheel of a picker: the row in the middle band is the chosen one. A drag, a flick, the mouse wheel, the
// arrow keys or a tap on a row report the row reached through `picked`; the owner answers with moveTo once
// the picker host has kept (or corrected) it.
ListView {
    id: wheel
    signal picked(int index)
    readonly property real rowHeight: 52

    function moveTo(index) { wheel.currentIndex = index }

    implicitWidth: 180
    implicitHeight: rowHeight * 5
    clip: true
    highlightRangeMode: ListView.StrictlyEnforceRange
    preferredHighlightBegin: (height - rowHeight) / 2
    preferredHighlightEnd: (height + rowHeight) / 2
    snapMode: ListView.SnapToItem
    highlightMoveDuration: 120
    boundsBehavior: Flickable.StopAtBounds
    highlight: Rectangle {
        color: "#14FFFFFF"
        radius: 8
    }
    onMovementEnded: wheel.picked(wheel.currentIndex)
    Keys.onUpPressed: event => {
        wheel.picked(Math.max(0, wheel.currentIndex - 1))
        event.accepted = true
    }
    Keys.onDownPressed: event => {
        wheel.picked(Math.min(wheel.count - 1, wheel.currentIndex + 1))
        event.accepted = true
    }
}
