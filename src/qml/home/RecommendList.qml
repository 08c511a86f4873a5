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
    // The banner on screen outlives the slideshow's row, which the list lets go of when scrolled far away.
    property int currentBanner: 0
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
                 && list.logic.featuredRows.sectionCount > 0
        function onFrameSwapped() {
            list.completeFrames = list.picturesPending(list) === 0 ? list.completeFrames + 1 : 0
            if (list.completeFrames === 1)
                list.Window.window.update()
            else if (list.completeFrames === 2)
                console.info(homeLog, "featured view complete")
        }
    }
    // One list of rows, the slideshow first: only the rows on screen and half a screen beyond are made, with
    // their covers.
    ListView {
        id: rows
        objectName: "featuredScroll"
        anchors.fill: parent
        spacing: 40
        cacheBuffer: height / 2
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: list.logic.featuredRows
        footer: Item {
            height: 80
        }
        delegate: Item {
            id: row
            required property bool slideshow
            required property string label
            required property string icon
            required property CoverListModel covers
            required property int sectionIndex
            required property bool ranking
            width: rows.width
            height: content.item ? content.item.height : 0
            Loader {
                id: content
                x: row.slideshow ? 0 : 180
                width: row.width - x
                sourceComponent: row.slideshow ? slideshow : section
            }
            Component {
                id: slideshow
                Swiper {
                    logic: list.logic
                    banners: list.logic.banners
                    firstBanner: list.currentBanner
                    onCurrentBannerChanged: list.currentBanner = currentBanner
                }
            }
            Component {
                id: section
                RecommendItem {
                    logic: list.logic
                    label: row.label
                    icon: row.icon
                    covers: row.covers
                    sectionIndex: row.sectionIndex
                    isFirst: row.ranking
                }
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
