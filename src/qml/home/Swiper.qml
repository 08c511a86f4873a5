import QtQuick
import QtQuick.Controls
import Tangliguo.Ui
import Tangliguo.Utils
import Tangliguo.Widgets

// The banner slideshow: as wide as the window and 740 (scaled) high, a new banner every 4 s with an 800 ms
// slide that loops from the last banner to the first, the thumbnails below.
Item {
    id: swiper
    required property HomePageLogic logic
    required property CoverListModel banners
    // The banner it starts on.
    property int firstBanner: 0
    readonly property int currentBanner: slides.currentIndex
    objectName: "swiper"
    width: parent ? parent.width : 0
    height: MyTheme.scaled(740)
    clip: true
    // Whether the slideshow has turned since it was made: the pictures out of view come with the first turn.
    property bool turned: false
    // The slides made side by side on a path as long as they are, the current one in the middle, so that a
    // step from the last banner slides on to the first.
    PathView {
        id: slides
        anchors.fill: parent
        interactive: false
        model: swiper.banners
        currentIndex: swiper.firstBanner
        pathItemCount: SlideshowRule.madeSlides(count)
        preferredHighlightBegin: 0.5
        preferredHighlightEnd: 0.5
        highlightRangeMode: PathView.StrictlyEnforceRange
        highlightMoveDuration: 800
        path: Path {
            startX: (1 - slides.pathItemCount) * slides.width / 2
            startY: slides.height / 2
            PathLine { x: (1 + slides.pathItemCount) * slides.width / 2; y: slides.height / 2 }
        }
        delegate: Item {
            id: slide
            required property int index
            required property var model
            width: slides.width
            height: slides.height
            // Off screen, hidden: neither the renderer nor the hover walks the slides waiting their turn.
            visible: x > -width && x < slides.width
            readonly property bool holdsPicture: SlideshowRule.holdsPicture(index, slides.currentIndex, slides.count,
                                                                            swiper.visible, swiper.turned)
            // Stretched to the window's width; its height follows the picture's shape. Fetched through the
            // picture cache like every network picture. The fade at the slide's foot comes laid over the
            // picture once it is decoded, so a moving slide is one opaque picture to draw.
            CachedPicture {
                id: banner
                url: slide.model.bigImg
            }
            readonly property real pixelScale: Screen.devicePixelRatio
            readonly property string fade: [0, slide.height / 2 * pixelScale, slide.height * pixelScale,
                                            MyTheme.color121314.toString().slice(1)].join(",")
            Image {
                id: picture
                width: parent.width
                height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : parent.height
                source: slide.holdsPicture && banner.source.toString() !== ""
                        ? "image://rounded/" + slide.fade + "/" + banner.source : ""
                fillMode: Image.Stretch
                // Decoded at the size it is drawn, so filtering changes nothing at rest; while the slide
                // moves at fractional positions it would filter every pixel of every frame.
                smooth: false
                asynchronous: true
                sourceSize.width: Math.ceil(slide.width * slide.pixelScale)
            }
            PictureFailure {
                anchors.fill: parent
                visible: banner.status === CachedPicture.Error || picture.status === Image.Error
            }
            // The fade where the picture does not reach: below a picture shorter than the slide, and over the
            // whole slide while the picture loads or when it fails.
            Item {
                readonly property real from: picture.status === Image.Ready ? Math.min(picture.height, parent.height) : 0
                y: from
                width: parent.width
                height: parent.height - from
                visible: height > 0
                clip: true
                Rectangle {
                    y: slide.height / 2 - parent.from
                    width: parent.width
                    height: slide.height / 2
                    gradient: Gradient {
                        GradientStop { position: 0; color: "transparent" }
                        GradientStop { position: 1; color: MyTheme.color121314 }
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: swiper.logic.openBanner(slide.index)
            }
            Column {
                objectName: "bannerDescription"
                x: 180
                anchors.bottom: parent.bottom
                anchors.bottomMargin: thumbnails.height + 30 + 24
                width: Math.min(720, parent.width - 240)
                spacing: 12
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
    WindowExposure {
        id: exposure
        window: swiper.Window.window
    }
    // Turns only while someone can see it: not under another page, nor in a minimised or covered window.
    Timer {
        interval: 4000
        repeat: true
        running: swiper.banners.count > 1 && swiper.visible && exposure.shown
        onTriggered: {
            swiper.turned = true
            slides.incrementCurrentIndex()
        }
    }
    Row {
        id: thumbnails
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
                pictureWidth: MyTheme.scaled(69)
                cardWidth: MyTheme.scaled(69)
                fontSize: 13
                onTap: swiper.logic.openBanner(index)
            }
        }
    }
}
