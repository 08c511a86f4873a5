import QtQuick

// Shows `popupContent` above the page while the pointer is on the anchor (the children) or on the pop-up.
// Leaving the anchor hides it 200 ms later unless the pointer has reached the pop-up; leaving the pop-up hides
// it at once. The pop-up sits at the pointer's entry point (`followPointer`) or `popupTop` from the window's top
// and `popupRight` from its right edge, in design pixels.
Item {
    id: root
    default property alias anchorContent: anchorHolder.data
    property Component popupContent
    property real popupTop: 95
    property real popupRight: 0
    property bool followPointer: false
    property bool popupHovered: false
    property Item overlayEntry: null
    readonly property bool shown: overlayEntry !== null

    implicitWidth: anchorHolder.childrenRect.width
    implicitHeight: anchorHolder.childrenRect.height

    function designLayer() {
        let item = root
        while (item.parent && item.objectName !== "design")
            item = item.parent
        return item
    }

    function show(point) {
        if (root.overlayEntry !== null)
            return
        const host = designLayer()
        const entry = popupHost.createObject(host, { z: 15 })
        if (root.followPointer) {
            const at = root.mapToItem(host, point.x, point.y)
            entry.x = at.x
            entry.y = at.y
        } else {
            entry.x = Qt.binding(() => host.width - root.popupRight - entry.width)
            entry.y = root.popupTop
        }
        root.overlayEntry = entry
    }

    function hide() {
        if (root.overlayEntry === null)
            return
        root.overlayEntry.destroy()
        root.overlayEntry = null
    }

    Item {
        id: anchorHolder
        anchors.fill: parent
    }
    HoverHandler {
        id: anchorHover
        onHoveredChanged: {
            if (hovered) {
                root.popupHovered = false
                root.show(point.position)
            } else if (!root.popupHovered) {
                hideCheck.restart()
            }
        }
    }
    Timer {
        id: hideCheck
        interval: 200
        onTriggered: if (!root.popupHovered && !anchorHover.hovered) root.hide()
    }
    Component {
        id: popupHost
        Item {
            id: entry
            objectName: "hoverPopup"
            width: content.item ? content.item.width : 0
            height: content.item ? content.item.height : 0
            opacity: 0
            Component.onCompleted: opacity = 1
            Behavior on opacity { NumberAnimation { duration: 200 } }
            Loader {
                id: content
                sourceComponent: root.popupContent
            }
            HoverHandler {
                onHoveredChanged: {
                    if (hovered) {
                        root.popupHovered = true
                    } else {
                        root.popupHovered = false
                        root.hide()
                    }
                }
            }
        }
    }
    Component.onDestruction: hide()
}
