import QtQuick

// A round avatar: the cached picture, or "icon_avatar" when there is no address.
Item {
    id: root
    property string url
    property real size: 40
    width: size
    height: size
    CachedNetworkImage {
        anchors.fill: parent
        visible: root.url !== ""
        url: root.url
        radius: root.size / 2
    }
    AssetImage {
        anchors.fill: parent
        visible: root.url === ""
        name: "icon_avatar"
    }
}
