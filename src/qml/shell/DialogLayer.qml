import QtQuick
import Tangliguo.Core

// Draws the dialogs DialogHost opens, topmost last. The pop-up of a dialog is made from its own file with the
// first dialog, so that the first frame needs no control library.
Item {
    id: layer
    property var dialogs: []
    // Before the first dialog is drawn: the caption layer has to be there to stay above it.
    signal opening

    Connections {
        target: DialogHost
        function onOpened(id, kind, content, properties, dismissible) {
            layer.opening()
            const component = Qt.createComponent("DialogPopup.qml")
            const popup = component.createObject(layer, {
                parent: layer, dialogId: id, kind: kind, content: content, contentProperties: properties,
                dismissible: dismissible
            })
            popup.closed.connect(() => {
                layer.dialogs = layer.dialogs.filter(d => d !== popup)
                DialogHost.closedByView(popup.dialogId)
                popup.destroy()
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
