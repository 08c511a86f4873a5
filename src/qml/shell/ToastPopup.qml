import QtQuick
import QtQuick.Controls
import Tangliguo.Widgets

// The toast: a pop-up of its own, so that it shows above open dialogs too.
Popup {
    id: toast
    objectName: "toast"
    property alias text: label.text
    function show(message) {
        toast.text = message
        toast.open()
        hideTimer.restart()
    }
    x: Math.round((parent.width - width) / 2)
    y: Math.round((parent.height - height) / 2)
    z: 1000
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    padding: 0
    background: Rectangle {
        radius: 12
        color: "#E6251A0E"
        border.color: MyTheme.colorD0B27E
        border.width: 1
    }
    contentItem: Item {
        implicitWidth: label.width + 64
        implicitHeight: label.implicitHeight + 32
        Text {
            id: label
            anchors.centerIn: parent
            color: MyTheme.colorFFE9C2
            font.pixelSize: 26
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            width: Math.min(implicitWidth, 900)
        }
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 180 } }
    Timer {
        id: hideTimer
        interval: 2000
        onTriggered: toast.close()
    }
}
