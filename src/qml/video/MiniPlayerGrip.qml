import QtQuick
import QtQuick.Window
import Tangliguo.Ui

// A side or a corner of the mini-player that resizes it when dragged; the mini-player decides the size, so the
// window stays upright and on its screen.
MouseArea {
    id: grip
    required property Window window
    required property MiniPlayer mini
    required property int edges
    property rect start
    property point pressedAt
    readonly property bool corner: (edges & (Qt.LeftEdge | Qt.RightEdge)) !== 0 && (edges & (Qt.TopEdge | Qt.BottomEdge)) !== 0
    readonly property int thickness: corner ? 14 : 6

    // A side along the whole of its edge, a corner a square in it.
    x: edges & Qt.RightEdge ? window.width - width : 0
    y: edges & Qt.BottomEdge ? window.height - height : 0
    width: corner || edges & (Qt.LeftEdge | Qt.RightEdge) ? thickness : window.width
    height: corner || edges & (Qt.TopEdge | Qt.BottomEdge) ? thickness : window.height

    cursorShape: edges === (Qt.TopEdge | Qt.LeftEdge) || edges === (Qt.BottomEdge | Qt.RightEdge) ? Qt.SizeFDiagCursor
               : edges === (Qt.TopEdge | Qt.RightEdge) || edges === (Qt.BottomEdge | Qt.LeftEdge) ? Qt.SizeBDiagCursor
               : edges & (Qt.LeftEdge | Qt.RightEdge) ? Qt.SizeHorCursor : Qt.SizeVerCursor
    // Measured on the screen: the window moves under the pointer as it grows to the left or up.
    onPressed: mouse => {
        start = Qt.rect(window.x, window.y, window.width, window.height)
        pressedAt = mapToGlobal(mouse.x, mouse.y)
    }
    onPositionChanged: mouse => {
        const at = mapToGlobal(mouse.x, mouse.y)
        const next = mini.resizeOnScreen(start, edges, Qt.point(at.x - pressedAt.x, at.y - pressedAt.y))
        window.setGeometry(next.x, next.y, next.width, next.height)
    }
}
