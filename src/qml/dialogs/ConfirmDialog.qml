import QtQuick
import Tangliguo.Core
import Tangliguo.Widgets

// "确认提示": a question and its two answers. Closing it any other way counts as 取消.
Item {
    id: root
    objectName: "confirmDialog"
    required property string message
    // Implicit only: the dialog layer sizes the box from it, and an explicit size would let the layer's
    // resize feed back into it.
    implicitWidth: 464
    implicitHeight: 290

    AssetImage {
        anchors.fill: parent
        name: "coin_dialog_bg_2"
    }
    Column {
        anchors.fill: parent
        DialogTitle2 {
            width: parent.width
            text: "确认提示"
        }
        Text {
            objectName: "confirmMessage"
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
                objectName: "cancelButton"
                width: 172
                height: 50
                radius: 12
                color: "transparent"
                border.color: MyTheme.colorD0B27E
                border.width: 1
                Accessible.role: Accessible.Button
                Accessible.name: "取消"
                Text {
                    anchors.centerIn: parent
                    text: "取消"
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
                objectName: "okButton"
                width: 172
                height: 50
                text: "确定"
                onTap: DialogHost.answer(true)
            }
        }
    }
}
