import QtQuick
import QtQuick.Controls
import Tangliguo.Ui
import Tangliguo.Widgets

// A channel's dramas: its title over a paged grid that loads the next page at its end.
Item {
    id: other
    required property HomePageLogic logic
    Text {
        id: heading
        x: 180
        y: 120
        text: other.logic.title
        color: "white"
        font.pixelSize: 30
        font.bold: true
        textFormat: Text.PlainText
    }
    LoadMoreList {
        objectName: "channelList"
        x: 180
        y: 192
        width: parent.width - 180 - 60
        height: parent.height - 192
        enableLoad: other.logic.hasMore
        loading: other.logic.loadingMore
        onLoad: other.logic.requestMore()
        list: GridView {
            id: grid
            objectName: "channelGrid"
            readonly property int columns: Math.max(1, Math.floor((width + 20) / 280))
            cellWidth: width / columns
            cellHeight: cellWidth * 417 / 280 + 50
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            model: other.logic.columnCovers
            delegate: OtherCover {
                required property var model
                required property int index
                width: GridView.view.cellWidth - 20
                height: width * 417 / 260
                episodeText: model.episodeText
                details: model.details
                coverImg: model.coverImg
                title: model.title
                onTap: other.logic.openColumn(index)
            }
            // Another channel's first page replaces the rows: it starts at its top.
            Connections {
                target: other.logic.columnCovers
                function onModelReset() { grid.positionViewAtBeginning() }
            }
        }
    }
}
