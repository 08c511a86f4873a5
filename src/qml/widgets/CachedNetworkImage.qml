import QtQuick
import Tangliguo.Utils

// A network picture kept in the picture cache: grey box while it loads, the "icon_load_fail" box when it
// cannot be had, cropped to fill its box with rounded corners. An empty address gives the failure box at the
// size of its mark.
Item {
    id: root
    property string url
    property real radius: 0
    readonly property bool failed: loader.status === CachedPicture.Error || picture.status === Image.Error
    readonly property bool ready: loader.status === CachedPicture.Ready && picture.status === Image.Ready

    implicitWidth: failure.implicitWidth
    implicitHeight: failure.implicitHeight

    CachedPicture {
        id: loader
        url: root.url
    }
    // One box for both: the light one while the picture is on its way, the failure box when it is not had.
    PictureFailure {
        id: failure
        anchors.fill: parent
        visible: !root.ready
        loading: !root.failed
    }
    Image {
        id: picture
        anchors.fill: parent
        visible: root.ready
        // Cropped, and rounded corners cut, when the picture is decoded: no offscreen layer per picture. The
        // provider also reads the pictures the cache holds in memory when the disk refuses them.
        source: loader.source.toString() !== ""
                ? "image://rounded/" + Math.round(root.radius * picture.pixelScale) + "/" + loader.source
                : ""
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        // Decoded at the size it is drawn on screen, its width rounded up to 32-pixel steps so that resizing the
        // window (scaled covers follow its width) decodes again only now and then, and its height in the box's
        // shape: the provider's crop is then the only one, and the crop here merely scales.
        readonly property real pixelScale: Screen.devicePixelRatio
        readonly property int decodedWidth: Math.max(32, Math.ceil(root.width * pixelScale / 32) * 32)
        sourceSize: Qt.size(decodedWidth, root.width > 0 ? Math.max(1, Math.round(decodedWidth * root.height / root.width))
                                                         : 32)
    }
}
