import QtQuick
import QtQuick.Controls
import Tangliguo.Ui
import Tangliguo.Widgets

// The featured view: slideshow, sections, and the continue-watching card over them.
Item {
    id: list
    required property HomePageLogic logic
    readonly property var banners: list.logic.banners()
    readonly property var sections: list.logic.sections()
    Flickable {
        id: scroll
        objectName: "featuredScroll"
        anchors.fill: parent
        contentHeight: column.height + 80
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: column
            width: parent.width
            spacing: 40
            Loader {
                active: list.banners.length > 0
                visible: active
                width: parent.width
                sourceComponent: Component { Swiper {
                    logic: list.logic
                    banners: list.banners
                } }
            }
            Repeater {
                model: list.sections
                delegate: Component { RecommendItem {
                    required property var modelData
                    required property int index
                    logic: list.logic
                    section: modelData
                    sectionIndex: index
                    isFirst: index === 0
                } }
            }
        }
    }
    Loader {
        anchors { right: parent.right; bottom: parent.bottom; rightMargin: 40; bottomMargin: 40 }
        active: list.logic.showHistory()
        sourceComponent: Component { HistoryPlay {
            logic: list.logic
        } }
    }
}
