import QtQuick
import QtQuick.Controls
import Tangliguo.Core

// One dialog DialogHost opened: its view, dimming the page below. A click outside closes it when dismissible.
Popup {
    id: popup
    property int dialogId
    property int kind
    property url content
    property var contentProperties: ({})
    property bool dismissible: true
    x: Math.round((parent.width - width) / 2)
    y: Math.max(0, Math.round((parent.height - height) / 2))
    modal: true
    focus: true
    padding: 0
    background: null
    closePolicy: dismissible ? Popup.CloseOnPressOutside | Popup.CloseOnEscape : Popup.NoAutoClose
    Overlay.modal: Rectangle { color: "#99000000" }
    contentItem: Loader {
        id: loader
        focus: true
        Component.onCompleted: setSource(popup.content, popup.contentProperties)
    }
}
