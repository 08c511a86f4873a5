import QtQuick

// The dark warm background a page draws under its content, with the window's drag strip along the top.
Rectangle {
    id: root
    property string picture: ""
    gradient: Gradient {
        GradientStop { position: 0.0; color: MyTheme.color251A0E }
        GradientStop { position: 0.45; color: MyTheme.color171823 }
        GradientStop { position: 1.0; color: MyTheme.color121314 }
    }
    Image {
        anchors.fill: parent
        source: root.picture === "" ? "" : "qrc:/assets/images/" + root.picture + ".png"
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: status === Image.Ready
        // Decoded at its size on screen, not the file's.
        sourceSize.width: Math.ceil(root.width * Screen.devicePixelRatio)
    }
    WindowDragArea {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 90
    }
}
