import QtQuick
import Tangliguo.Video
import Tangliguo.Widgets

// One found drama: the cover, then its title, episode count, every tag, synopsis, the grid of its episodes
// scrolling in a box two tiles high, and "立即打开".
Item {
    id: item
    required property int index
    required property string title
    required property string coverImg
    required property string episodeText
    required property list<string> tags
    required property string details
    required property var episodes
    signal tapEpisode(int row, int episode)
    signal tapOpen(int row)

    objectName: "resultItem" + index
    // Many tags wrap onto more lines: the item grows rather than cut them off.
    height: Math.max(347, info.implicitHeight)

    CachedNetworkImage {
        id: cover
        width: 260
        height: 347
        radius: 12
        url: item.coverImg
    }
    Column {
        id: info
        anchors { left: cover.right; leftMargin: 30; right: parent.right; top: parent.top }
        spacing: 12
        Text {
            width: parent.width
            text: item.title
            color: "white"
            font.pixelSize: 28
            font.bold: true
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
        Text {
            text: item.episodeText
            color: MyTheme.colorCACACA
            font.pixelSize: 16
            textFormat: Text.PlainText
        }
        Flow {
            objectName: "tags"
            width: parent.width
            spacing: 8
            visible: item.tags.length > 0
            Repeater {
                model: item.tags
                delegate: TagChip {
                    required property string modelData
                    text: modelData
                }
            }
        }
        Text {
            width: parent.width
            text: "简介：" + item.details
            color: MyTheme.colorCACACA
            font.pixelSize: 16
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
        GridView {
            id: grid
            objectName: "episodeGrid"
            width: parent.width
            height: 98
            visible: count > 0
            clip: true
            cellWidth: 54
            cellHeight: 54
            boundsBehavior: Flickable.StopAtBounds
            // Only the rows in sight are made: a long list of dramas holds many grids.
            cacheBuffer: 0
            // A grid of two rows or less leaves the wheel to the result list.
            interactive: contentHeight > height
            model: item.episodes
            delegate: EpisodeGroupItemView {
                required property int index
                width: 44
                height: 44
                onTap: item.tapEpisode(item.index, index)
            }
        }
        IconButton {
            objectName: "openButton"
            text: "立即打开"
            onTap: item.tapOpen(item.index)
        }
    }
}
