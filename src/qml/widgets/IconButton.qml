import QtQuick

// The gold play button: a play mark and the caption on the gold gradient, fully rounded ends.
Rectangle {
    id: root
    property string text
    signal tap

    implicitWidth: 138
    implicitHeight: 40
    radius: height / 2
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: MyTheme.colorFFEBC8 }
        GradientStop { position: 1; color: MyTheme.colorFFCF83 }
    }
    Row {
        anchors.centerIn: parent
        spacing: 6
        AssetImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "icon_play"
            width: 16
            height: 16
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: MyTheme.color251A0E
            font.pixelSize: 16
            textFormat: Text.PlainText
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tap()
    }
}
