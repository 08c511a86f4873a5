pragma ComponentBehavior: Bound
import QtQuick
import Tangliguo.Core
import Tangliguo.Widgets

// The root view: one frameless window, the page stack that follows the router, and the dialog and toast
// layers above every page. Pages are laid out in window pixels; sizes the design marks as scaled follow
// MyTheme's factors. The first frame needs Qt Quick alone: the caption layer, a pop-up, is made right after it.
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

    // The caption buttons above the dialogs, made once the first frame is out or with the first dialog. A
    // full-screen video is left alone; Esc brings the window and its buttons back.
    property var captionLayer: null
    function makeCaptionLayer() {
        if (window.captionLayer)
            return
        window.captionLayer = Qt.createComponent("CaptionLayer.qml").createObject(window, { buttons: captionButtons })
        window.captionLayer.visible = Qt.binding(() => window.visibility !== Window.FullScreen)
    }
    Component.onCompleted: window.afterNextFrame(() => Qt.callLater(window.makeCaptionLayer))

    Binding { target: MyTheme; property: "widthFactor"; value: window.width / 1920 }
    Binding { target: MyTheme; property: "smallerFactor"; value: Math.min(window.width / 1920, window.height / 1080) }

    Item {
        id: design
        objectName: "design"
        anchors.fill: parent

        PageStack {
            id: stack
            objectName: "pageStack"
            anchors.fill: parent
        }

        DialogLayer {
            objectName: "dialogLayer"
            anchors.fill: parent
            z: 20
            onOpening: window.makeCaptionLayer()
        }

        // Drawn here until the caption layer takes them over.
        CaptionButtons {
            id: captionButtons
            x: parent.width - width
            y: 0
            z: 25
            visible: window.visibility !== Window.FullScreen
        }

        ToastLayer {
            anchors.fill: parent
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
