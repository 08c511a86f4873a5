import QtQuick
import Tangliguo.Ui
import Tangliguo.Widgets

// Customer service: the QR picture to scan, on its card.
Item {
    id: root
    required property ServiceLogic logic

    LoadingView {
        anchors.fill: parent
        visible: root.logic.isLoading
    }
    Item {
        anchors.fill: parent
        visible: !root.logic.isLoading
        Text {
            id: heading
            x: 40
            height: 40
            verticalAlignment: Text.AlignVCenter
            text: "联系客服"
            color: MyTheme.colorFFE9C2
            font.pixelSize: 22
            font.bold: true
        }
        Rectangle {
            id: divider
            anchors.top: heading.bottom
            width: parent.width
            height: 1
            color: Qt.rgba(1, 1, 1, 0.1)
        }
        Item {
            objectName: "serviceCard"
            anchors { top: divider.bottom; topMargin: 60; horizontalCenter: parent.horizontalCenter }
            width: 352
            height: 308
            AssetImage {
                anchors.fill: parent
                name: "service_bg"
            }
            Rectangle {
                anchors.centerIn: parent
                width: 188
                height: 220
                radius: 12
                color: Qt.rgba(1, 1, 1, 0.85)
                CachedNetworkImage {
                    objectName: "serviceQr"
                    anchors { top: parent.top; topMargin: 20; horizontalCenter: parent.horizontalCenter }
                    width: 140
                    height: 140
                    url: root.logic.qrUrl
                }
                Text {
                    anchors { bottom: parent.bottom; bottomMargin: 20; horizontalCenter: parent.horizontalCenter }
                    text: "扫码加微信客服"
                    color: MyTheme.color251A0E
                    font.pixelSize: 16
                }
            }
        }
    }
}
