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
    BackgroundPicture {
        anchors.fill: parent
        name: root.picture
        fillMode: Image.PreserveAspectCrop
    }
    WindowDragArea {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 90
    }
}
