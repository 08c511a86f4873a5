import QtQuick

// The placeholder of a page or list whose first data have not arrived.
Item {
    implicitWidth: parent ? parent.width : 0
    implicitHeight: Window.window ? Window.window.height : 0
    AssetImage {
        anchors.centerIn: parent
        objectName: "loadingAnimation"
        name: "loading"
        type: 2
        width: 290
        height: 70
    }
}
