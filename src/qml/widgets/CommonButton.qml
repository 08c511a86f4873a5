import QtQuick

// The gold call-to-action button; a given `color` replaces the gradient. No hover or disabled look.
Item {
    id: root
    property string text
    property var color
    property real radius: 12
    property color textColor: MyTheme.color251A0E
    property real fontSize: 16
    property real fontHeight: 1.4375
    signal tap

    implicitWidth: 416
    implicitHeight: 50
    Accessible.role: Accessible.Button
    Accessible.name: root.text

    Rectangle {
        objectName: "face"
        anchors.fill: parent
        radius: root.radius
        visible: root.color === undefined
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: MyTheme.colorFFEBC8 }
            GradientStop { position: 1; color: MyTheme.colorFFCF83 }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        visible: root.color !== undefined
        color: root.color === undefined ? "transparent" : root.color
    }
    Text {
        anchors.centerIn: parent
        text: root.text
        color: root.textColor
        font.pixelSize: root.fontSize
        lineHeight: root.fontHeight
        textFormat: Text.PlainText
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tap()
    }
}
