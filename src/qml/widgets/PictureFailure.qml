import QtQuick

// What a network picture shows when it cannot be had: a dark box, lightly rounded, with the "icon_load_fail"
// mark in its middle (shrunk to fit a smaller box).
Rectangle {
    implicitWidth: mark.implicitWidth
    implicitHeight: mark.implicitHeight
    radius: 4 * MyTheme.smallerFactor
    color: "#2A2420"
    AssetImage {
        id: mark
        anchors.centerIn: parent
        name: "icon_load_fail"
        width: Math.min(implicitWidth, parent.width)
        height: Math.min(implicitHeight, parent.height)
        fit: Image.PreserveAspectFit
    }
}
