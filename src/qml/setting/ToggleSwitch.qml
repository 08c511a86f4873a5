import QtQuick
import Tangliguo.Widgets

// An on/off switch: gold when on. The owner keeps the value; a tap asks for the other one.
Item {
    id: root
    required property bool checked
    signal toggled(bool on)

    implicitWidth: 52
    implicitHeight: 28
    Accessible.role: Accessible.CheckBox
    Accessible.checked: root.checked
    Accessible.onToggleAction: root.toggled(!root.checked)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.checked ? MyTheme.colorFFCF83 : "#4DFFFFFF"
        Behavior on color { ColorAnimation { duration: 120 } }
    }
    Rectangle {
        objectName: "knob"
        width: root.height - 6
        height: width
        radius: width / 2
        y: 3
        x: root.checked ? root.width - width - 3 : 3
        color: root.checked ? MyTheme.color251A0E : "white"
        Behavior on x { NumberAnimation { duration: 120 } }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled(!root.checked)
    }
}
