import QtQuick

// What a network picture shows when it cannot be had: a dark box, lightly rounded, with the "icon_load_fail"
// mark in its middle (shrunk to fit a smaller box). While `loading`, the light box of a picture on its way,
// without the mark. The mark is read only once it shows, so a box that never fails costs one rectangle.
Rectangle {
    id: root
    property bool loading: false
    readonly property bool marked: root.visible && !root.loading
    implicitWidth: mark.implicitWidth / 4
    implicitHeight: mark.implicitHeight / 4
    radius: 4 * MyTheme.smallerFactor
    color: root.loading ? "#EEEEEE" : "#2A2420"
    Image {
        id: mark
        anchors.centerIn: parent
        // Shown at a quarter of its pixels, as every asset picture.
        width: Math.min(implicitWidth / 4, parent.width)
        height: Math.min(implicitHeight / 4, parent.height)
        visible: root.marked
        source: root.marked ? "qrc:/assets/images/icon_load_fail.png" : ""
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
    }
}
