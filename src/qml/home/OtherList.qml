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
        // One column gap wider than the covers' area: each cell holds its cover and the gap on its right.
        width: parent.width - 180 - 60 + MyTheme.scaled(20)
        height: parent.height - 192
        enableLoad: other.logic.hasMore
        loading: other.logic.loadingMore
        onLoad: other.logic.requestMore()
        list: CoverGrid {
            id: grid
            objectName: "channelGrid"
            maxCoverWidth: MyTheme.scaled(260)
            coverRatio: 417 / 260
            columnGap: MyTheme.scaled(20)
            rowGap: MyTheme.scaled(50)
            boundsBehavior: Flickable.StopAtBounds
            // Two rows beyond each edge are made ahead, between frames, so a row scrolling in is ready; the
            // covers of rows scrolled away are handed to the rows coming in instead of being made anew.
            cacheBuffer: 2 * cellHeight
            reuseItems: true
            ScrollBar.vertical: ScrollBar {}
            model: other.logic.columnCovers
            delegate: OtherCover {
                required property var model
                required property int index
                width: grid.coverWidth
                height: width * 417 / 260
                episodeText: model.episodeText
                details: model.details
                coverImg: model.coverImg
                title: model.title
                onTap: other.logic.openColumn(index)
            }
            // A later page's rows go in one grid row a frame, and each row is made as soon as it is in, between
            // two frames, instead of in the layout of the frame after: no frame makes a page of covers or waits
            // for a row of them.
            Binding {
                target: other.logic.columnCovers
                property: "feedSize"
                value: grid.columns
            }
            function feedRow() {
                other.logic.columnCovers.feed()
                grid.forceLayout()
            }
            Connections {
                target: grid.Window.window
                enabled: other.logic.columnCovers.feeding
                // Called once the frame being made is out.
                function onAfterAnimating() { Qt.callLater(grid.feedRow) }
            }
            // Another channel's first page replaces the rows: it starts at its top.
            Connections {
                target: other.logic.columnCovers
                function onModelReset() { grid.positionViewAtBeginning() }
                // A page waits to go in: a frame follows, after which its first row goes in.
                function onFeedingChanged() {
                    if (other.logic.columnCovers.feeding)
                        grid.Window.window.update()
                }
            }
        }
    }
}
