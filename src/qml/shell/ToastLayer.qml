import QtQuick
import QtQuick.Controls
import Tangliguo.Core
import Tangliguo.Widgets

// Toasts and the loading indicator, above every page and dialog.
Item {
    id: layer

    Rectangle {
        id: toast
        objectName: "toast"
        property alias text: label.text
        anchors.centerIn: parent
        width: label.implicitWidth + 64
        height: label.implicitHeight + 32
        radius: 12
        color: "#E6251A0E"
        border.color: MyTheme.colorD0B27E
        border.width: 1
        opacity: 0
        visible: opacity > 0
        Text {
            id: label
            anchors.centerIn: parent
            color: MyTheme.colorFFE9C2
            font.pixelSize: 26
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            width: Math.min(implicitWidth, 900)
        }
        Behavior on opacity { NumberAnimation { duration: 180 } }
        Timer {
            id: hideTimer
            interval: 2000
            onTriggered: toast.opacity = 0
        }
    }

    Rectangle {
        objectName: "loading"
        anchors.centerIn: parent
        width: 140
        height: 140
        radius: 20
        color: "#CC121314"
        visible: ToastUtil.loading
        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
        }
    }

    Connections {
        target: ToastUtil
        function onToastRequested(text) {
            toast.text = text
            toast.opacity = 1
            hideTimer.restart()
        }
    }
}
