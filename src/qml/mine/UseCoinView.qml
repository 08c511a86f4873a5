import QtQuick
import Tangliguo.Ui
import Tangliguo.Widgets

// The coin usage records: the heading, a divider and the list of coin movements; only the loading placeholder
// until the first page is in.
Item {
    id: root
    required property UseCoinLogic logic

    Text {
        id: heading
        x: 40
        height: 40
        verticalAlignment: Text.AlignVCenter
        visible: !root.logic.isLoading
        text: "消耗记录"
        color: MyTheme.colorFFE9C2
        font.pixelSize: 22
        font.bold: true
    }
    Rectangle {
        id: divider
        anchors.top: heading.bottom
        visible: !root.logic.isLoading
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.1)
    }
    RecordListView {
        anchors { top: divider.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 40; rightMargin: 40 }
        logic: root.logic
        emptyText: "暂无消耗"
    }
}
