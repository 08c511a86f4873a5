import QtQuick
import QtQuick.Controls
import Tangliguo.Widgets

// "确认提示": a question with "取消" and "确定", centred over the window. The owner opens and closes it through
// `open`; a click outside or Esc counts as "取消". While `busy`, "确定" shows that the answer is being sent.
Popup {
    id: popup
    objectName: "confirmDialog"
    required property string message
    required property bool shown
    property bool busy: false
    signal confirmed
    signal cancelled

    parent: Overlay.overlay
    width: 464
    height: 290
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: busy ? Popup.NoAutoClose : Popup.CloseOnPressOutside | Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: "#99000000" }
    background: Rectangle {
        radius: 16
        color: MyTheme.color171823
        border.color: "#26FFE9C2"
    }

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onClosed: if (popup.shown) popup.cancelled()

    contentItem: Column {
        Text {
            width: parent.width
            height: 90
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: "确认提示"
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 22
        }
        Text {
            x: 40
            width: parent.width - 80
            height: 90
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            text: popup.message
            textFormat: Text.PlainText
            color: MyTheme.colorFFE9C2
            font.pixelSize: 18
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 30
            spacing: 24
            Rectangle {
                width: 172
                height: 50
                radius: 12
                color: "transparent"
                border.color: MyTheme.colorD0B27E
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
                    onClicked: popup.cancelled()
                }
            }
            CommonButton {
                width: 172
                height: 50
                fontHeight: 1
                text: popup.busy ? "注销中…" : "确定"
                onTap: popup.confirmed()
            }
        }
    }
}
