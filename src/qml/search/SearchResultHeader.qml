import QtQuick
import Tangliguo.Ui
import Tangliguo.Widgets

// Above the found dramas: the count line "共找到 N个 短剧", and the empty view when nothing was found.
Column {
    id: header
    required property SearchLogic logic
    readonly property bool empty: logic.resultCount === 0

    bottomPadding: 40
    spacing: 60

    Row {
        objectName: "resultCount"
        Text {
            anchors.baseline: count.baseline
            text: "共找到"
            color: "white"
            font.pixelSize: 20
        }
        Text {
            id: count
            text: header.logic.countText
            color: MyTheme.colorFFE9C2
            font.pixelSize: 28
            font.bold: true
            textFormat: Text.PlainText
            // Keeps the blanks around the number.
            wrapMode: Text.NoWrap
        }
        Text {
            anchors.baseline: count.baseline
            text: "短剧"
            color: "white"
            font.pixelSize: 20
        }
    }

    Column {
        objectName: "emptyView"
        visible: header.empty
        width: parent.width
        spacing: 20
        AssetImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "icon_search_empty"
            width: 250
            height: 250
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width)
            text: header.logic.emptyText
            color: MyTheme.colorCACACA
            font.pixelSize: 20
            elide: Text.ElideMiddle
            textFormat: Text.PlainText
        }
    }
}
