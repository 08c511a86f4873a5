import QtQuick
import QtQuick.Controls
import Tangliguo.Utils

// Scrolling to the end of `list` (a ListView or GridView) asks for the next page with `load`, while
// `enableLoad` says more may exist. The owner sets `loading` while a page is on its way; then the footer
// spins. Without `enableLoad` there is no footer and the end is final. Only the end of what the list shows
// counts, so a list may make rows ahead of time (`cacheBuffer`) without asking for pages early.
Item {
    id: root
    required property Item list
    // Rows scrolled out of the list's box stay out of sight (under the heading and the top bar).
    clip: true
    property bool enableLoad: false
    property bool loading: false
    signal load

    LoadMoreCheck {
        id: endCheck
        enableLoad: root.enableLoad
        loading: root.loading
    }
    function check() {
        if (endCheck.wantsNextPage(root.list))
            root.load()
    }

    Component.onCompleted: {
        root.list.parent = root
        root.list.anchors.fill = root
        root.list.footer = footer
    }
    Connections {
        target: root.list
        // Not on a change of `count`: the new rows are laid out, and the content's height follows, later.
        function onContentYChanged() { root.check() }
        function onContentHeightChanged() { root.check() }
        function onHeightChanged() { root.check() }
    }

    Component {
        id: footer
        Item {
            objectName: "loadFooter"
            width: root.list.width
            height: root.enableLoad ? 80 : 0
            visible: root.enableLoad
            BusyIndicator {
                anchors.centerIn: parent
                running: root.loading
                visible: running
                palette.dark: "white"
            }
        }
    }
}
