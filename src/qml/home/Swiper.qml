import QtQuick
import QtQuick.Controls
import Tangliguo.Ui
import Tangliguo.Widgets

// The banner slideshow: full width, 740 high, a new banner every 4 s with an 800 ms slide, thumbnails below.
Item {
    id: swiper
    required property HomePageLogic logic
    required property CoverListModel banners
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
        model: swiper.banners
        onCurrentIndexChanged: swiper.currentBanner = currentIndex
        delegate: Item {
            id: slide
            required property int index
            required property var model
            width: slides.width
            height: slides.height
            Image {
                anchors.fill: parent
                source: slide.model.bigImg
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                // Decoded at its width on screen (the design is scaled to the window's width).
                sourceSize.width: Math.ceil(slide.width * (slide.Window.window ? slide.Window.window.width / 1920 : 1)
                                            * Screen.devicePixelRatio)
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
                    text: slide.model.title
                    color: "white"
                    font.pixelSize: 48
                    font.bold: true
                    textFormat: Text.PlainText
                }
                Text {
                    text: slide.model.tags
                    color: MyTheme.colorFFCF83
                    font.pixelSize: 20
                    textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: slide.model.details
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
        running: swiper.banners.count > 1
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
                required property var model
                required property int index
                coverImg: model.coverImg
                title: model.title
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
