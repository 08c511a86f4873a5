import QtQuick
import Tangliguo.Ui
import Tangliguo.Widgets

// A record list: the loading placeholder, the rows with their load-more footer, or the empty picture.
Item {
    id: root
    required property RecordListLogic logic
    required property string emptyText

    LoadingView {
        anchors.fill: parent
        visible: root.logic.isLoading
    }
    Column {
        objectName: "recordEmpty"
        anchors.centerIn: parent
        visible: !root.logic.isLoading && rows.count === 0
        spacing: 16
        AssetImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "icon_no_order"
            width: 218
            height: 200
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.emptyText
            color: MyTheme.color9E9E9E
            font.pixelSize: 20
        }
    }
    LoadMoreList {
        anchors.fill: parent
        visible: !root.logic.isLoading && rows.count > 0
        enableLoad: root.logic.hasMore
        loading: root.logic.loadingMore
        onLoad: root.logic.loadMore()
        list: ListView {
            id: rows
            objectName: "recordRows"
            model: root.logic.list
            boundsBehavior: Flickable.DragOverBounds
            delegate: RecordItem {
                width: ListView.view.width
            }
        }
    }
}
