import QtQuick

// The placeholder of a page or list whose first data have not arrived.
Item {
    implicitWidth: parent ? parent.width : 1920
    implicitHeight: Window.window ? Window.window.height / (Window.window.width / 1920) : 1080
    AssetImage {
        anchors.centerIn: parent
        objectName: "loadingAnimation"
        name: "loading"
        type: 2
        width: 290
        height: 70
    }
}
