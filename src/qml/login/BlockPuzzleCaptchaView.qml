pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tangliguo.Captcha
import Tangliguo.Widgets

// The block-puzzle check over the whole window: picture, piece, refresh, result banner and the slider. The
// page holds every state; this view draws it and forwards the thumb's drag.
Item {
    id: view
    objectName: "captchaView"
    required property BlockPuzzleCaptchaPage page
    width: Window.width
    height: Window.height
    implicitWidth: width
    implicitHeight: height

    Component.onDestruction: view.page.release()

    MaxScaleTextWidget {
        anchors.fill: parent
        maxScale: 1.0

        Rectangle {
            id: box
            objectName: "captchaBox"
            width: view.page.boxWidth(view.width)
            height: 340
            anchors.centerIn: parent
            color: "white"
            radius: 4

            Item {
                id: topBar
                width: parent.width
                height: 50
                Text {
                    anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
                    text: "请完成安全验证"
                    color: MyTheme.color251A0E
                    font.pixelSize: 18
                }
                Rectangle {
                    objectName: "captchaClose"
                    anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
                    width: 24
                    height: 24
                    radius: 12
                    color: "transparent"
                    border.color: MyTheme.color767676
                    border.width: 1.5
                    Text {
                        anchors.centerIn: parent
                        text: "×"
                        color: MyTheme.color767676
                        font.pixelSize: 18
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: view.page.close()
                    }
                }
            }

            Item {
                id: pictureArea
                anchors { top: topBar.bottom; horizontalCenter: parent.horizontalCenter }
                width: view.page.baseSize.width > 0 ? view.page.baseSize.width : 310
                height: view.page.baseSize.height > 0 ? view.page.baseSize.height : 155

                Rectangle {
                    anchors.fill: parent
                    visible: view.page.originalImage === ""
                    color: MyTheme.colorF2F2F4
                    BusyIndicator {
                        anchors.centerIn: parent
                        running: parent.visible
                    }
                }
                Image {
                    id: baseImage
                    objectName: "baseImage"
                    anchors.fill: parent
                    source: view.page.originalImage
                    fillMode: Image.PreserveAspectFit
                    cache: false
                }
                Image {
                    objectName: "pieceImage"
                    x: view.page.sliderOffset
                    height: parent.height
                    fillMode: Image.PreserveAspectFit
                    source: view.page.jigsawImage
                    cache: false
                }
                AssetImage {
                    objectName: "captchaRefresh"
                    anchors { top: parent.top; right: parent.right; margins: 6 }
                    width: 24
                    height: 24
                    name: "icon_refresh"
                    tappable: true
                    onTap: view.page.loadCaptcha()
                }
                Rectangle {
                    id: banner
                    objectName: "captchaBanner"
                    property real shift: view.page.bannerRaised ? 0 : 0.5
                    Behavior on shift {
                        NumberAnimation {
                            duration: view.page.animationMillis
                            easing.type: Easing.BezierSpline
                            easing.bezierCurve: [0.25, 0.1, 0.25, 1, 1, 1]
                        }
                    }
                    visible: view.page.showResult
                    width: parent.width
                    height: 40
                    y: parent.height - height + shift * height
                    color: view.page.resultSuccess ? "#7F66BB6A" : "#66C86464"
                    Text {
                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                        text: view.page.bannerText
                        color: "white"
                        font.pixelSize: 16
                    }
                }
                Rectangle {
                    visible: view.page.showResult
                    y: parent.height
                    width: parent.width
                    height: 20
                    color: "white"
                }
            }

            Item {
                id: slider
                objectName: "captchaSlider"
                anchors { top: pictureArea.bottom; topMargin: 10; horizontalCenter: parent.horizontalCenter }
                visible: view.page.baseSize.width > 0
                width: view.page.baseSize.width
                height: 70

                Rectangle {
                    width: parent.width
                    height: 60
                    color: MyTheme.colorF7F7F7
                    border.color: MyTheme.colorCACACA
                    Text {
                        anchors.centerIn: parent
                        text: "向右拖动滑块填充拼图"
                        color: MyTheme.color9E9E9E
                        font.pixelSize: 15
                    }
                }
                Rectangle {
                    width: view.page.sliderOffset
                    height: 60
                    color: Qt.rgba(view.page.sliderBorderColor.r, view.page.sliderBorderColor.g,
                                   view.page.sliderBorderColor.b, 0.15)
                    border.color: view.page.sliderBorderColor
                    border.width: view.page.sliderOffset > 0 ? 1 : 0
                }
                Rectangle {
                    id: thumb
                    objectName: "captchaThumb"
                    x: view.page.sliderOffset
                    width: 60
                    height: 60
                    color: view.page.sliderColor
                    border.color: MyTheme.colorCACACA
                    Text {
                        anchors.centerIn: parent
                        text: ["→", "✓", "×"][view.page.sliderIcon]
                        color: view.page.sliderIcon === BlockPuzzleCaptchaPage.Arrow && view.page.sliderOffset <= 0
                               ? MyTheme.color767676 : "white"
                        font.pixelSize: 26
                    }
                    MouseArea {
                        anchors.fill: parent
                        onPressed: mouse => view.page.dragStart(mapToItem(slider, mouse.x, 0).x)
                        onPositionChanged: mouse => view.page.dragMove(mapToItem(slider, mouse.x, 0).x, baseImage.paintedWidth)
                        onReleased: view.page.dragEnd()
                    }
                }
            }
        }
    }
}
