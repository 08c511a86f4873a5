import QtQuick

// A page's background picture from the assets: decoded off the GUI thread, once, at its width on screen (not
// at the file's full size first while the width is still unknown).
Image {
    id: root
    property string name
    source: root.name === "" || root.width <= 0 ? "" : "qrc:/assets/images/" + root.name + ".png"
    asynchronous: true
    visible: status === Image.Ready
    sourceSize.width: Math.ceil(root.width * Screen.devicePixelRatio)
}
