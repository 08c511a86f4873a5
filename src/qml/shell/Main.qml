pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tangliguo.Core
import Tangliguo.Widgets

// The root view: one frameless window, the 1920 × 1080 design scaled to its width, the page stack that
// follows the router, and the dialog and toast layers above every page.
Window {
    id: window
    width: 1280
    height: 720
    minimumWidth: 1280
    minimumHeight: 720
    title: "糖栗果视频"
    color: MyTheme.color121314
    flags: Qt.Window | Qt.FramelessWindowHint
    visible: false

    function afterNextFrame(action) {
        const once = () => {
            window.frameSwapped.disconnect(once)
            action()
        }
        window.frameSwapped.connect(once)
    }

    Item {
        id: design
        objectName: "design"
        readonly property real factor: window.width / 1920
        width: 1920
        height: window.height / factor
        scale: factor
        transformOrigin: Item.TopLeft

        StackView {
            id: stack
            objectName: "pageStack"
            anchors.fill: parent
            pushEnter: null
            pushExit: null
            popEnter: null
            popExit: null
            replaceEnter: null
            replaceExit: null
        }

        DialogLayer {
            objectName: "dialogLayer"
            anchors.fill: parent
            factor: design.factor
            z: 20
        }

        CaptionLayer {
            factor: design.factor
            // A full-screen video is left alone; Esc brings the window and its buttons back.
            visible: window.visibility !== Window.FullScreen
        }

        ToastLayer {
            anchors.fill: parent
            factor: design.factor
            z: 30
        }
    }

    // A frameless window still resizes from its edges and corners.
    component ResizeEdge: MouseArea {
        required property int edges
        z: 100
        onPressed: window.startSystemResize(edges)
    }
    ResizeEdge { edges: Qt.LeftEdge; cursorShape: Qt.SizeHorCursor; width: 5; anchors { left: parent.left; top: parent.top; bottom: parent.bottom } }
    ResizeEdge { edges: Qt.RightEdge; cursorShape: Qt.SizeHorCursor; width: 5; anchors { right: parent.right; top: parent.top; bottom: parent.bottom } }
    ResizeEdge { edges: Qt.BottomEdge; cursorShape: Qt.SizeVerCursor; height: 5; anchors { left: parent.left; right: parent.right; bottom: parent.bottom } }
    ResizeEdge { edges: Qt.RightEdge | Qt.BottomEdge; cursorShape: Qt.SizeFDiagCursor; width: 10; height: 10; anchors { right: parent.right; bottom: parent.bottom } }

    Connections {
        target: Router
        function onPushed(routeId, page, controller, args) {
            stack.push(page, { logic: controller, routeId: routeId, arguments: args })
            window.afterNextFrame(() => Router.pageShown(routeId))
        }
        function onReplaced(routeId, page, controller, args) {
            stack.replace(page, { logic: controller, routeId: routeId, arguments: args })
            window.afterNextFrame(() => Router.pageShown(routeId))
        }
        function onPopped() {
            stack.pop()
        }
    }
}
