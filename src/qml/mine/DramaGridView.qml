import QtQuick
import Tangliguo.Ui
import Tangliguo.Widgets

// The watch history or the favourites: the loading placeholder, then a heading with "清除" over the grid of
// covers with its load-more footer, or the empty picture.
Item {
    id: root
    required property DramaGridLogic logic
    required property string heading
    required property string emptyIcon
    required property string emptyText

    LoadingView {
        anchors.fill: parent
        visible: root.logic.isLoading
    }
    Item {
        anchors { fill: parent; leftMargin: 40; rightMargin: 40 }
        visible: !root.logic.isLoading
        Item {
            id: headingRow
            width: parent.width
            height: 56
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.heading
                color: Qt.rgba(1, 1, 1, 0.6)
                font.pixelSize: 20
            }
            Row {
                objectName: "clearButton"
                Accessible.role: Accessible.Button
                Accessible.name: "清除"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                spacing: 6
                AssetImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "icon_delete"
                    width: 20
                    height: 20
                }
                Text {
                    text: "清除"
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font.pixelSize: 20
                }
                TapHandler {
                    cursorShape: Qt.PointingHandCursor
                    onTapped: root.logic.askClear()
                }
            }
        }
        Column {
            objectName: "gridEmpty"
            anchors.centerIn: parent
            visible: grid.count === 0
            spacing: 16
            AssetImage {
                anchors.horizontalCenter: parent.horizontalCenter
                name: root.emptyIcon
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
            // Each cell carries the gap between columns on its right, the last one too.
            anchors {
                top: headingRow.bottom; left: parent.left; right: parent.right; bottom: parent.bottom
                rightMargin: -grid.columnGap
            }
            visible: grid.count > 0
            enableLoad: root.logic.hasMore
            loading: root.logic.loadingMore
            onLoad: root.logic.loadMore()
            list: CoverGrid {
                id: grid
                objectName: "dramaGrid"
                maxCoverWidth: MyTheme.scaled(181)
                coverRatio: 302 / 181
                columnGap: MyTheme.scaled(20)
                rowGap: MyTheme.scaled(30)
                model: root.logic.list
                boundsBehavior: Flickable.DragOverBounds
                delegate: OtherCover {
                    required index
                    required title
                    required coverImg
                    required episodeText
                    required property string positionText
                    details: positionText
                    width: grid.coverWidth
                    height: grid.coverWidth * 302 / 181
                    onTap: root.logic.open(index)
                }
            }
        }
    }
}
