pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tangliguo.Ui
import Tangliguo.Widgets

// Parts of the home page.
QtObject {
    // One entry of the channel column: gold ground, larger gold label and a bar on the right when selected.
    component MenuTile: Item {
        id: tile
        property bool selected: false
        property string text
        signal tap
        width: 120
        height: 64
        Rectangle {
            anchors.fill: parent
            visible: tile.selected
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: "#40FFCF83" }
            }
        }
        Rectangle {
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom; topMargin: 16; bottomMargin: 16 }
            width: 4
            radius: 2
            visible: tile.selected
            color: MyTheme.colorFFCF83
        }
        Text {
            anchors.centerIn: parent
            text: tile.text
            color: tile.selected ? MyTheme.colorFFCF83 : "#99FFFFFF"
            font.pixelSize: tile.selected ? 24 : 20
            font.bold: tile.selected
            textFormat: Text.PlainText
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: tile.tap()
        }
    }

    // The channel column: "精选" then every channel.
    component LeftMenu: ListView {
        id: menu
        required property HomePageLogic logic
        objectName: "leftMenu"
        width: 120
        height: parent ? parent.height - y : 0
        interactive: contentHeight > height
        header: MenuTile {
            objectName: "menu_featured"
            text: "精选"
            selected: menu.logic.columnId() === 0
            onTap: menu.logic.selectFeatured()
        }
        model: menu.logic.menus()
        delegate: MenuTile {
            required property var modelData
            objectName: "menu_" + modelData.columnId
            text: modelData.name
            selected: modelData.columnId === menu.logic.columnId()
            onTap: menu.logic.selectChannel(modelData.columnId, modelData.name)
        }
    }

    // The featured view: slideshow, sections, and the continue-watching card over them.
    component RecommendList: Item {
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
                    sourceComponent: Swiper {
                        logic: list.logic
                        banners: list.banners
                    }
                }
                Repeater {
                    model: list.sections
                    delegate: RecommendItem {
                        required property var modelData
                        required property int index
                        logic: list.logic
                        section: modelData
                        sectionIndex: index
                        isFirst: index === 0
                    }
                }
            }
        }
        Loader {
            anchors { right: parent.right; bottom: parent.bottom; rightMargin: 40; bottomMargin: 40 }
            active: list.logic.showHistory()
            sourceComponent: HistoryPlay {
                logic: list.logic
            }
        }
    }

    // The banner slideshow: full width, 740 high, a new banner every 4 s with an 800 ms slide, thumbnails below.
    component Swiper: Item {
        id: swiper
        required property HomePageLogic logic
        required property var banners
        property int currentBanner: 0
        objectName: "swiper"
        width: parent ? parent.width : 1920
        height: 740
        clip: true
        ListView {
            id: slides
            anchors.fill: parent
            orientation: ListView.Horizontal
            interactive: false
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 800
            model: swiper.banners.length
            onCurrentIndexChanged: swiper.currentBanner = currentIndex
            delegate: Item {
                id: slide
                required property int index
                readonly property var banner: swiper.banners[index]
                width: slides.width
                height: slides.height
                Image {
                    anchors.fill: parent
                    source: slide.banner.bigImg
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    sourceSize.width: 1920
                }
                Rectangle {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: 360
                    gradient: Gradient {
                        GradientStop { position: 0; color: "transparent" }
                        GradientStop { position: 1; color: MyTheme.color121314 }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: swiper.logic.openBanner(slide.index)
                }
                Column {
                    x: 180
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 190
                    width: 720
                    spacing: 12
                    Text {
                        text: slide.banner.title
                        color: "white"
                        font.pixelSize: 48
                        font.bold: true
                        textFormat: Text.PlainText
                    }
                    Text {
                        text: slide.banner.tags
                        color: MyTheme.colorFFCF83
                        font.pixelSize: 20
                        textFormat: Text.PlainText
                    }
                    Text {
                        width: parent.width
                        text: slide.banner.details
                        color: "#CCFFFFFF"
                        font.pixelSize: 20
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
            }
        }
        Timer {
            interval: 4000
            repeat: true
            running: swiper.banners.length > 1
            onTriggered: {
                if (slides.currentIndex + 1 < slides.count) {
                    slides.highlightMoveDuration = 800
                    slides.incrementCurrentIndex()
                } else {
                    slides.highlightMoveDuration = 0
                    slides.currentIndex = 0
                }
            }
        }
        Row {
            objectName: "thumbnails"
            x: 180
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 30
            spacing: 16
            Repeater {
                model: swiper.banners
                delegate: BannerCover {
                    required property var modelData
                    required property int index
                    coverImg: modelData.coverImg
                    title: modelData.title
                    selected: index === swiper.currentBanner
                    titleColor: selected ? "white" : MyTheme.color9E9E9E
                    pictureWidth: 69
                    cardWidth: 69
                    fontSize: 13
                    onTap: swiper.logic.openBanner(index)
                }
            }
        }
    }

    // One featured section: its label (and icon), then a row of covers; the first section is the ranking.
    component RecommendItem: Column {
        id: item
        required property HomePageLogic logic
        required property var section
        required property int sectionIndex
        required property bool isFirst
        x: 180
        width: parent ? parent.width - 180 : 1740
        spacing: 20
        Row {
            spacing: 10
            height: 40
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: item.section.label
                color: "white"
                font.pixelSize: 30
                font.bold: true
                textFormat: Text.PlainText
            }
            NetworkImage {
                anchors.verticalCenter: parent.verticalCenter
                visible: item.section.icon !== ""
                source: item.section.icon
            }
        }
        ListView {
            objectName: item.isFirst ? "rankingRow" : "sectionRow"
            width: parent.width
            height: 417
            orientation: ListView.Horizontal
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: item.section.covers
            delegate: Loader {
                id: cell
                required property var modelData
                required property int index
                sourceComponent: item.isFirst ? rankCover : otherCover
                Component {
                    id: rankCover
                    RecommendCover {
                        episodeText: cell.modelData.episodeText
                        coverImg: cell.modelData.coverImg
                        rank: cell.index
                        title: cell.modelData.title
                        onTap: item.logic.openSection(item.sectionIndex, cell.index)
                    }
                }
                Component {
                    id: otherCover
                    OtherCover {
                        episodeText: cell.modelData.episodeText
                        details: cell.modelData.details
                        coverImg: cell.modelData.coverImg
                        title: cell.modelData.title
                        index: cell.index
                        isHome: true
                        onTap: item.logic.openSection(item.sectionIndex, cell.index)
                    }
                }
            }
        }
    }

    // A channel's dramas: its title over a paged grid that loads the next page at its end.
    component OtherList: Item {
        id: other
        required property HomePageLogic logic
        readonly property var covers: other.logic.columnCovers()
        Text {
            id: heading
            x: 180
            y: 120
            text: other.logic.title()
            color: "white"
            font.pixelSize: 30
            font.bold: true
            textFormat: Text.PlainText
        }
        LoadMoreList {
            objectName: "channelList"
            x: 180
            y: 192
            width: parent.width - 180 - 60
            height: parent.height - 192
            enableLoad: other.logic.hasMore()
            loading: other.logic.loadingMore
            onLoad: other.logic.requestMore()
            list: GridView {
                objectName: "channelGrid"
                readonly property int columns: Math.max(1, Math.floor((width + 20) / 280))
                cellWidth: width / columns
                cellHeight: cellWidth * 417 / 280 + 50
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                model: other.covers
                delegate: OtherCover {
                    required property var modelData
                    required property int index
                    width: GridView.view.cellWidth - 20
                    height: width * 417 / 260
                    episodeText: modelData.episodeText
                    details: modelData.details
                    coverImg: modelData.coverImg
                    title: modelData.title
                    onTap: other.logic.openColumn(index)
                }
            }
        }
    }

    // The continue-watching card.
    component HistoryPlay: Rectangle {
        id: card
        required property HomePageLogic logic
        readonly property var drama: card.logic.history()
        objectName: "historyCard"
        width: 209
        height: 326
        radius: 12
        color: "#E6251A0E"
        border.color: "#4DD0B27E"
        AssetImage {
            anchors { right: parent.right; top: parent.top; margins: 6 }
            name: "icon_close"
            width: 24
            height: 24
            tappable: true
            onTap: card.logic.closeHistory()
        }
        CachedNetworkImage {
            x: 12
            y: 24
            width: 185
            height: 247
            url: card.drama.coverImg
            radius: 8
        }
        IconButton {
            objectName: "continueButton"
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 10 }
            width: 161
            height: 36
            text: "继续观看"
            onTap: card.logic.continueWatching()
        }
    }
}
