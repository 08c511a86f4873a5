import QtQuick
import QtQuick.Controls
import Tangliguo.Core
import Tangliguo.Widgets

// The window's caption buttons, and while a dialog is open the drag strip too, drawn above the dialogs: a
// modal dialog never keeps the window from being moved, minimised or closed. Takes over the buttons the root
// view drew until it was made.
Popup {
    id: caption
    objectName: "captionLayer"
    required property Item buttons
    // Placed in the window's overlay, so that it follows every resize.
    readonly property bool dialogOpen: DialogHost.depth > 0
    parent: Overlay.overlay
    x: dialogOpen ? 0 : parent.width - buttons.width
    y: 0
    z: 100
    width: dialogOpen ? parent.width : buttons.width
    height: buttons.height
    modal: false
    dim: false
    focus: false
    padding: 0
    background: null
    closePolicy: Popup.NoAutoClose

    contentItem: Item {
        WindowDragArea {
            objectName: "dialogDragStrip"
            width: parent.width - caption.buttons.width
            height: parent.height
            visible: caption.dialogOpen
        }
    }
    Component.onCompleted: caption.buttons.parent = caption.contentItem
}
