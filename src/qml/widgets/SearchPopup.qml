import QtQuick
import Tangliguo.Core
import Tangliguo.Ui

// The search box's pop-up: the search history (when there is one) over the hot list. Both follow the history
// model as keywords are added or cleared.
Rectangle {
    id: root

    objectName: "searchPanel"
    width: 348
    height: 548
    radius: 12
    color: "#EB1A140E"
    border.color: "#33D0B27E"

    Column {
        anchors.fill: parent
        readonly property int hotHeight: TopMenuLogic.hotHeight(AppControl.catalogue.history.count)
        Item {
            width: 348
            height: 24
        }
        Column {
            objectName: "historySection"
            visible: AppControl.catalogue.history.count > 0
            x: 20
            width: 308
            spacing: 12
            Item {
                width: parent.width
                height: 26
                Text { text: "历史记录"; color: "white"; font.pixelSize: 18 }
                Row {
                    anchors.right: parent.right
                    spacing: 4
                    AssetImage { name: "icon_delete"; width: 16; height: 16; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: "清除"; color: MyTheme.color9E9E9E; font.pixelSize: 16 }
                    TapHandler { onTapped: TopMenuLogic.clearHistory() }
                }
            }
            Grid {
                columns: 2
                columnSpacing: 12
                rowSpacing: 10
                Repeater {
                    model: AppControl.catalogue.history
                    delegate: Rectangle {
                        required property string keyword
                        width: 148
                        height: 30
                        radius: 15
                        color: "#1AFFFFFF"
                        Text {
                            anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
                            verticalAlignment: Text.AlignVCenter
                            text: parent.keyword
                            color: "white"
                            font.pixelSize: 15
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                        }
                        TapHandler { onTapped: TopMenuLogic.openHistoryKeyword(parent.keyword) }
                    }
                }
            }
        }
        HotSearchPanel {
            x: 20
            width: 308
            height: parent.hotHeight
            topPadding: 18
            titles: TopMenuLogic.hotTitles(parent.hotHeight)
            onTapItem: index => TopMenuLogic.openHot(index)
        }
    }
}
