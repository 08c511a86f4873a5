import QtQuick
import QtQuick.Controls
import Tangliguo.Ui
import Tangliguo.Widgets

// The featured view: slideshow, sections, and the continue-watching card over them.
Item {
    id: list
    required property HomePageLogic logic

    // One info line of "tangliguo.home" (off by default) at the first frame drawn after every picture of this
    // featured view was decoded or had failed; benchmarks time the home page by it.
    LoggingCategory {
        id: homeLog
        name: "tangliguo.home"
        defaultLogLevel: LoggingCategory.Warning
    }
    property int completeFrames: 0
    // How far down the view has come, and half a screen more: sections above this line have their covers.
    property real coversTo: 0
    function reach() {
        list.coversTo = Math.max(list.coversTo, scroll.contentY + 1.5 * scroll.height)
    }
    function picturesPending(item) {
        let pending = 0
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            // Cached pictures say ready or failed; plain pictures have a loading status.
            const cached = child.ready !== undefined && child.failed !== undefined
            if (cached ? !child.ready && !child.failed : child.progress !== undefined && child.status === Image.Loading)
                ++pending
            pending += list.picturesPending(child)
        }
        return pending
    }
    Connections {
        target: list.Window.window
        enabled: list.Window.window !== null && list.completeFrames < 2 && !list.logic.isLoading
                 && list.logic.sections.count > 0
        function onFrameSwapped() {
            list.completeFrames = list.picturesPending(list) === 0 ? list.completeFrames + 1 : 0
            if (list.completeFrames === 1)
                list.Window.window.update()
            else if (list.completeFrames === 2)
                console.info(homeLog, "featured view complete")
        }
    }
    Flickable {
        id: scroll
        objectName: "featuredScroll"
        anchors.fill: parent
        contentHeight: column.height + 80
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        onContentYChanged: list.reach()
        onHeightChanged: list.reach()
        Column {
            id: column
            width: parent.width
            spacing: 40
            Loader {
                active: list.logic.banners.count > 0
                visible: active
                width: parent.width
                sourceComponent: Component { Swiper {
                    logic: list.logic
                    banners: list.logic.banners
                } }
            }
            Repeater {
                model: list.logic.sections
                delegate: Component { RecommendItem {
                    required property int index
                    logic: list.logic
                    sectionIndex: index
                    isFirst: index === 0
                    coversWanted: y < list.coversTo
                } }
            }
        }
    }
    Loader {
        anchors { right: parent.right; bottom: parent.bottom; rightMargin: 40; bottomMargin: 40 }
        active: list.logic.showHistory
        sourceComponent: Component { HistoryPlay {
            logic: list.logic
        } }
    }
}
