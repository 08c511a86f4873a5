import QtQuick

// A picture of the application's assets. Without a size it shows at a quarter of its pixels; an empty name
// draws nothing and takes no taps. `tappable` turns on the tap signal.
Item {
    id: root
    property string name
    // 0 PNG, 1 JPG, 2 and above GIF.
    property int type: 0
    property int fit: Image.Stretch
    property color tintColor: "transparent"
    property bool tappable: false
    signal tap

    readonly property string file: root.name + [".png", ".jpg", ".gif"][Math.min(Math.max(root.type, 0), 2)]
    readonly property string path: root.name === "" ? "" : "qrc:/assets/images/" + root.file
    implicitWidth: picture.item ? picture.item.sourceSize.width / 4 : 0
    implicitHeight: picture.item ? picture.item.sourceSize.height / 4 : 0
    // Only a tappable picture is a control; the caller names it.
    Accessible.ignored: !root.tappable
    Accessible.role: Accessible.Button

    Loader {
        id: picture
        anchors.fill: parent
        active: root.path !== ""
        sourceComponent: root.type >= 2 ? animated : still
    }
    Component {
        id: still
        Image {
            // The colour's name without its "#", which would end the address.
            source: root.tintColor.a > 0 ? "image://tinted/" + root.tintColor.toString().slice(1) + "/" + root.file
                                         : root.path
            fillMode: root.fit
            smooth: true
            mipmap: true
        }
    }
    Component {
        id: animated
        AnimatedImage {
            source: root.path
            fillMode: root.fit
            playing: visible
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.tappable && root.path !== ""
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.tap()
    }
}
