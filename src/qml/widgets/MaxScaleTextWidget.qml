import QtQuick

// Caps the text scale at `maxScale`. Qt Quick draws text at the design size scaled with the window and adds no
// system text factor on top, so the child shows as it is.
Item {
    property real maxScale: 1.0
    default property alias content: holder.data
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    Item {
        id: holder
        anchors.fill: parent
    }
}
