import QtQuick
import QtQuick.Window
import Tangliguo.Ui

// The mini-player: a small frameless window above the others (where the window system knows no such thing,
// an ordinary one) showing the video page's player. It is nobody's transient child, so it stays when the main
// window is minimised. Its sides and corners resize it. Closing it in any way goes back to the full window.
Window {
    id: miniWindow
    required property VideoLogic logic
    readonly property rect place: logic.mini.placeOnScreen()

    objectName: "miniPlayerWindow"
    transientParent: null
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    title: "小窗播放"
    color: "black"
    x: place.x
    y: place.y
    width: place.width
    height: place.height
    visible: true
    onClosing: logic.mini.close()

    Loader {
        id: viewLoader
        anchors.fill: parent
        focus: true
        source: "qrc:/qt/qml/Tangliguo/Player/MiniPlayerView.qml"
        onLoaded: item.forceActiveFocus()
        Keys.onPressed: event => event.accepted = miniWindow.logic.mini.press(event.key, event.modifiers, event.isAutoRepeat)
        Keys.onReleased: event => event.accepted = miniWindow.logic.mini.release(event.key, event.modifiers, event.isAutoRepeat)
        Binding {
            target: viewLoader.item
            property: "player"
            value: miniWindow.logic.session.videoController
            when: viewLoader.status === Loader.Ready
        }
        Binding {
            target: viewLoader.item
            property: "title"
            value: miniWindow.logic.playerTitle
            when: viewLoader.status === Loader.Ready
        }
        Connections {
            target: viewLoader.item
            function onBack() {
                miniWindow.logic.mini.close()
            }
            function onNextEpisode() {
                miniWindow.logic.tapNextEpisode()
            }
        }
    }

    // Over the view, thin enough to leave its buttons alone; the corners over the sides.
    Repeater {
        model: [Qt.LeftEdge, Qt.RightEdge, Qt.TopEdge, Qt.BottomEdge, Qt.TopEdge | Qt.LeftEdge,
                Qt.TopEdge | Qt.RightEdge, Qt.BottomEdge | Qt.LeftEdge, Qt.BottomEdge | Qt.RightEdge]
        delegate: MiniPlayerGrip {
            required property int modelData
            window: miniWindow
            mini: miniWindow.logic.mini
            edges: modelData
        }
    }
}
