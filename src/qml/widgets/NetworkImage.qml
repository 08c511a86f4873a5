import QtQuick

// A plain network picture outside the picture cache, 40 × 40 and cropped.
Image {
    width: 40
    height: 40
    fillMode: Image.PreserveAspectCrop
    asynchronous: true
    sourceSize: Qt.size(80, 80)
}
