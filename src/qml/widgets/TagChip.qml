import QtQuick

// A drama's tag: its text on a rounded translucent ground.
Rectangle {
    id: chip
    required property string text

    implicitWidth: label.implicitWidth + 20
    implicitHeight: 24
    radius: height / 2
    color: "#33FFFFFF"

    Text {
        id: label
        anchors.centerIn: parent
        text: chip.text
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 13
    }
}
