import QtQuick
import QtQuick.Window
import Tangliguo.Ui

// The mini-player: a small frameless window above the others (where the window system knows no such thing,
// an ordinary one) showing the video page's player. It is nobody's transient child, so it stays when the main
// window is minimised. Its sides and corners resize it. Closing it in any way goes back to the full window.
Window {
    id: window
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
        Keys.onPressed: event => event.accepted = window.logic.mini.press(event.key, event.modifiers, event.isAutoRepeat)
        Keys.onReleased: event => event.accepted = window.logic.mini.release(event.key, event.modifiers, event.isAutoRepeat)
        Binding {
            target: viewLoader.item
            property: "player"
            value: window.logic.session.videoController
            when: viewLoader.status === Loader.Ready
        }
        Binding {
            target: viewLoader.item
            property: "title"
            value: window.logic.playerTitle
            when: viewLoader.status === Loader.Ready
        }
        Connections {
            target: viewLoader.item
            function onBack() {
                window.logic.mini.close()
            }
            function onNextEpisode() {
                window.logic.tapNextEpisode()
            }
        }
    }

    // Over the view, thin enough to leave its buttons alone; the corners over the sides.
    MiniPlayerGrip {
        window: window
        mini: window.logic.mini
        edges: Qt.LeftEdge
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: 6
    }
    MiniPlayerGrip {
        window: window
        mini: window.logic.mini
        edges: Qt.RightEdge
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        width: 6
    }
    MiniPlayerGrip {
        window: window
        mini: window.logic.mini
        edges: Qt.TopEdge
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 6
    }
    MiniPlayerGrip {
        window: window
        mini: window.logic.mini
        edges: Qt.BottomEdge
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 6
    }
    MiniPlayerGrip {
        window: window
        mini: window.logic.mini
        edges: Qt.TopEdge | Qt.LeftEdge
        anchors { left: parent.left; top: parent.top }
        width: 14
        height: 14
    }
    MiniPlayerGrip {
        window: window
        mini: window.logic.mini
        edges: Qt.TopEdge | Qt.RightEdge
        anchors { right: parent.right; top: parent.top }
        width: 14
        height: 14
    }
    MiniPlayerGrip {
        window: window
        mini: window.logic.mini
        edges: Qt.BottomEdge | Qt.LeftEdge
        anchors { left: parent.left; bottom: parent.bottom }
        width: 14
        height: 14
    }
    MiniPlayerGrip {
        window: window
        mini: window.logic.mini
        edges: Qt.BottomEdge | Qt.RightEdge
        anchors { right: parent.right; bottom: parent.bottom }
        width: 14
        height: 14
    }
}
