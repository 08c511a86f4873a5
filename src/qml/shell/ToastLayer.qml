import QtQuick
import Tangliguo.Core

// Toasts, above every page and dialog. The toast's pop-up is made with the first toast: its text would
// otherwise load the font database before the first frame, which shows no text.
Item {
    id: layer
    property var toast: null

    Connections {
        target: ToastUtil
        function onToastRequested(text) {
            if (!layer.toast)
                layer.toast = Qt.createComponent("ToastPopup.qml").createObject(layer, { parent: layer })
            layer.toast.show(text)
        }
    }
}
