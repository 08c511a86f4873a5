pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tangliguo.Core

// Draws the dialogs DialogHost opens, topmost last. A click outside closes a dismissible dialog.
Item {
    id: layer
    property var dialogs: []

    Component {
        id: dialogComponent
        Popup {
            id: popup
            property int dialogId
            property int kind
            property url content
            property var contentProperties: ({})
            property bool dismissible: true
            parent: layer
            x: Math.round((layer.width - width) / 2)
            y: Math.max(0, Math.round((layer.height - height) / 2))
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
            onClosed: {
                layer.dialogs = layer.dialogs.filter(d => d !== popup)
                DialogHost.closedByView(popup.dialogId)
                popup.destroy()
            }
        }
    }

    Connections {
        target: DialogHost
        function onOpened(id, kind, content, properties, dismissible) {
            const popup = dialogComponent.createObject(layer, {
                dialogId: id, kind: kind, content: content, contentProperties: properties, dismissible: dismissible
            })
            layer.dialogs = layer.dialogs.concat([popup])
            popup.open()
        }
        function onCloseRequested() {
            if (layer.dialogs.length > 0)
                layer.dialogs[layer.dialogs.length - 1].close()
        }
        function onCloseAllRequested() {
            for (const popup of layer.dialogs.slice().reverse())
                popup.close()
        }
    }
}
