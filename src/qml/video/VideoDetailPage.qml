pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Tangliguo.Core
import Tangliguo.Ui
import Tangliguo.Widgets

// The video page: the player on the left, the side panel (member tip, drama card with its episodes, guesses)
// on the right.
Rectangle {
    id: page
    required property VideoLogic logic
    required property int routeId
    required property var arguments
    color: MyTheme.color251A0E

    BackgroundPicture {
        width: parent.width
        name: "home_background"
        fillMode: Image.PreserveAspectFit
    }

    TopMenu {
        visible: !playerArea.fullScreen
        onLogin: AppControl.showLoginDialog()
    }

    // The player area; in full screen it covers the whole window.
    Item {
        id: playerArea
        objectName: "playerArea"
        readonly property bool fullScreen: page.logic.keys.fullScreen
        x: 0
        y: fullScreen ? 0 : 110
        z: fullScreen ? 100 : 0
        width: fullScreen ? page.width : page.width - sidePanel.width
        height: fullScreen ? page.height : page.height - 110
        // Keys the player's controls pass on.
        Keys.onPressed: event => event.accepted = page.logic.keys.press(event.key, event.modifiers, event.isAutoRepeat)
        Keys.onReleased: event => event.accepted = page.logic.keys.release(event.key, event.modifiers, event.isAutoRepeat)
        onFullScreenChanged: {
            const window = page.Window.window
            if (window)
                window.visibility = fullScreen ? Window.FullScreen : Window.Windowed
        }

        Rectangle {
            anchors.fill: parent
            color: "black"
        }
        // The engine module is loaded by the controller before it hands out a player.
        Loader {
            id: playerLoader
            anchors.fill: parent
            active: page.logic.session.videoController !== null
            source: "qrc:/qt/qml/Tangliguo/Player/PlayerView.qml"
            onLoaded: item.forceActiveFocus()
            // The picture is in the mini-player while it is open.
            Binding {
                target: playerLoader.item
                property: "player"
                value: page.logic.mini.open ? null : page.logic.session.videoController
                when: playerLoader.status === Loader.Ready
            }
            Binding {
                target: playerLoader.item
                property: "fullScreen"
                value: page.logic.keys.fullScreen
                when: playerLoader.status === Loader.Ready
            }
            Binding {
                target: playerLoader.item
                property: "title"
                value: page.logic.playerTitle
                when: playerLoader.status === Loader.Ready
            }
            Connections {
                target: playerLoader.item
                function onBack() {
                    playerLoader.item.fullScreen = false
                    page.logic.tapBack()
                }
                function onFullScreenChanged() {
                    page.logic.keys.fullScreen = playerLoader.item.fullScreen
                }
                function onMiniPlayerAsked() {
                    page.logic.mini.show()
                }
            }
        }

        // Over the last frame while playback waits for the network; taps go through to the controls.
        Rectangle {
            objectName: "reconnecting"
            anchors.centerIn: parent
            visible: page.logic.session.reconnecting
            width: reconnectingText.implicitWidth + 48
            height: 56
            radius: 28
            color: "#B3000000"
            Text {
                id: reconnectingText
                anchors.centerIn: parent
                text: "网络不稳定，正在重连…"
                color: "white"
                font.pixelSize: 20
            }
        }

        // Where the picture was, while the mini-player shows it; the controls under it keep the keys.
        Rectangle {
            anchors.fill: parent
            visible: page.logic.mini.open
            color: "black"
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
            }
        }
        Column {
            objectName: "miniPlayerNote"
            anchors.centerIn: parent
            visible: page.logic.mini.open
            spacing: 20
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "正在小窗播放"
                color: "#CCFFFFFF"
                font.pixelSize: 22
            }
            Rectangle {
                objectName: "fullWindowButton"
                Accessible.role: Accessible.Button
                Accessible.name: "回到完整窗口"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 160
                height: 40
                radius: 20
                color: "transparent"
                border.color: MyTheme.colorFFCF83
                Text {
                    anchors.centerIn: parent
                    text: "回到完整窗口"
                    color: MyTheme.colorFFCF83
                    font.pixelSize: 16
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: page.logic.mini.close()
                }
            }
        }

        ShortcutHelp {
            anchors.centerIn: parent
            visible: page.logic.keys.helpShown
            keys: page.logic.keys.helpKeys
            texts: page.logic.keys.helpTexts
            onClose: page.logic.keys.helpShown = false
        }

        // Shown for a few seconds after the drama resumed inside an episode.
        Rectangle {
            objectName: "resumeHint"
            anchors { left: parent.left; bottom: parent.bottom; leftMargin: 24; bottomMargin: 120 }
            visible: page.logic.session.resumeHint !== ""
            width: resumeRow.width + 40
            height: 48
            radius: 24
            color: "#B3000000"
            Row {
                id: resumeRow
                anchors.centerIn: parent
                spacing: 16
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.logic.session.resumeHint
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 18
                }
                Text {
                    objectName: "restartButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "从头播放"
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    color: MyTheme.colorFFCF83
                    font.pixelSize: 18
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -8
                        cursorShape: Qt.PointingHandCursor
                        onClicked: page.logic.session.restartEpisode()
                    }
                }
            }
        }
    }

    Binding {
        target: page.logic.mini
        property: "mainWindow"
        value: page.Window.window
    }
    // Made when it opens and gone when it closes: a window gone lets go of the picture at once.
    Loader {
        active: page.logic.mini.open
        Component.onCompleted: setSource("MiniPlayerWindow.qml", { logic: page.logic })
    }

    Rectangle {
        id: sidePanel
        objectName: "sidePanel"
        anchors { right: parent.right; top: parent.top; topMargin: 110; bottom: parent.bottom }
        width: 430
        color: "#99000000"

        Flickable {
            anchors.fill: parent
            anchors.leftMargin: 24
            contentHeight: panelColumn.height + 40
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: panelColumn
                y: 20
                spacing: 20

                // Member tip.
                Rectangle {
                    width: 382
                    height: 72
                    radius: 12
                    color: "#1AFFFFFF"
                    Rectangle {
                        objectName: "memberTip"
                        Accessible.role: Accessible.Button
                        Accessible.name: page.logic.actions.memberTipCaption
                        anchors.centerIn: parent
                        width: 300
                        height: 32
                        radius: 16
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: MyTheme.colorFFEBC8 }
                            GradientStop { position: 1; color: MyTheme.colorFFCF83 }
                        }
                        Text {
                            anchors.centerIn: parent
                            text: page.logic.actions.memberTipCaption
                            color: MyTheme.color251A0E
                            font.pixelSize: 16
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: page.logic.actions.tapMemberTip()
                        }
                    }
                }

                VideoDetailCard {
                    visible: page.logic.detail.loaded
                    logic: page.logic
                }

                GuessLike {
                    visible: page.logic.guessLikeList.count > 0
                    list: page.logic.guessLikeList
                    rightPadding: 0
                    onRefresh: page.logic.getGuessLikeList()
                    onTapItem: index => page.logic.tapGuessLike(index)
                }
            }
        }
    }
}
