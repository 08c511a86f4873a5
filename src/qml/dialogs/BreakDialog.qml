import QtQuick
import Tangliguo.Core
import Tangliguo.Widgets

// The break reminder: playback waits at the start of the next episode until the viewer rests or goes on.
Item {
    id: root
    objectName: "breakDialog"
    required property string message
    // Implicit only, as the confirmation: the dialog layer sizes the box from it.
    implicitWidth: 464
    implicitHeight: 290

    AssetImage {
        anchors.fill: parent
        name: "coin_dialog_bg_2"
    }
    Column {
        anchors.fill: parent
        Text {
            width: parent.width
            height: 90
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: "休息一下吧"
            textFormat: Text.PlainText
            color: MyTheme.colorFFE9C2
            font.pixelSize: 22
            font.bold: true
        }
        Text {
            objectName: "breakMessage"
            x: 40
            width: parent.width - 80
            height: 90
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            text: root.message
            textFormat: Text.PlainText
            color: MyTheme.colorFFE9C2
            font.pixelSize: 18
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 30
            spacing: 24
            Rectangle {
                objectName: "restButton"
                width: 172
                height: 50
                radius: 12
                color: "transparent"
                border.color: MyTheme.colorD0B27E
                border.width: 1
                Accessible.role: Accessible.Button
                Accessible.name: "休息一会"
                Text {
                    anchors.centerIn: parent
                    text: "休息一会"
                    textFormat: Text.PlainText
                    color: MyTheme.colorFFE9C2
                    font.pixelSize: 16
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: DialogHost.answer(false)
                }
            }
            CommonButton {
                objectName: "goOnButton"
                width: 172
                height: 50
                text: "继续观看"
                onTap: DialogHost.answer(true)
            }
        }
    }
}
