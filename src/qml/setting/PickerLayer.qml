import QtQuick
import QtQuick.Controls
import Tangliguo.Ui
import Tangliguo.Widgets

// Draws the picker PickerHost opens, centred over the window: "取消", the title and "确定" above the wheels.
// A click outside or Esc cancels.
Popup {
    id: popup
    objectName: "pickerLayer"
    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: "#99000000" }
    background: Rectangle {
        radius: 16
        color: MyTheme.color171823
        border.color: "#26FFE9C2"
    }

    Connections {
        target: PickerHost
        function onKindChanged() {
            if (PickerHost.kind === PickerHost.None)
                popup.close()
            else
                popup.open()
        }
    }
    onClosed: {
        if (PickerHost.kind !== PickerHost.None)
            PickerHost.cancel()
    }

    contentItem: Column {
        spacing: 16
        Item {
            width: wheels.width
            height: 40
            Text {
                objectName: "pickerCancel"
                Accessible.role: Accessible.Button
                Accessible.name: text
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "取消"
                color: "#B3FFFFFF"
                font.pixelSize: 20
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -10
                    cursorShape: Qt.PointingHandCursor
                    onClicked: PickerHost.cancel()
                }
            }
            Text {
                anchors.centerIn: parent
                text: PickerHost.kind === PickerHost.Area ? "选择居住地" : "选择生日"
                color: "white"
                font.pixelSize: 22
            }
            Text {
                objectName: "pickerConfirm"
                Accessible.role: Accessible.Button
                Accessible.name: text
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "确定"
                color: MyTheme.colorFFE9C2
                font.pixelSize: 20
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -10
                    cursorShape: Qt.PointingHandCursor
                    onClicked: PickerHost.confirm()
                }
            }
        }
        Loader {
            id: wheels
            sourceComponent: PickerHost.kind === PickerHost.Area ? areaPicker
                           : PickerHost.kind === PickerHost.Date ? datePicker : null
        }
    }
    Component { id: datePicker; DatePicker {} }
    Component { id: areaPicker; AreaPicker {} }
}
