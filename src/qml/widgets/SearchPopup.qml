import QtQuick
import Tangliguo.Core
import Tangliguo.Ui

// The search box's pop-up: the search history (when there is one) over the hot list. Rebuilt on every
// "top_his_view" refresh.
Rectangle {
    id: root

    objectName: "searchPanel"
    width: 348
    height: 548
    radius: 12
    color: "#EB1A140E"
    border.color: "#33D0B27E"

    Connections {
        target: AppControl
        function onRefreshed(id) { if (id === "top_his_view") content.active = false, content.active = true }
    }
    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: Column {
            readonly property var history: TopMenuLogic.searchHistory()
            readonly property int hotHeight: TopMenuLogic.hotHeight()
            Item {
                width: 348
                height: 24
            }
            Column {
                objectName: "historySection"
                visible: parent.history.length > 0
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
                        model: parent.parent.parent.history
                        delegate: Rectangle {
                            required property string modelData
                            width: 148
                            height: 30
                            radius: 15
                            color: "#1AFFFFFF"
                            Text {
                                anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
                                verticalAlignment: Text.AlignVCenter
                                text: parent.modelData
                                color: "white"
                                font.pixelSize: 15
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                textFormat: Text.PlainText
                            }
                            TapHandler { onTapped: TopMenuLogic.openHistoryKeyword(parent.modelData) }
                        }
                    }
                }
            }
            Column {
                objectName: "hotSection"
                x: 20
                width: 308
                height: parent.hotHeight
                topPadding: 18
                spacing: 12
                clip: true
                Text { text: "全网短视频热搜榜"; color: MyTheme.colorFFCF83; font.pixelSize: 18; font.bold: true }
                Repeater {
                    objectName: "hotRows"
                    model: TopMenuLogic.hotList(parent.parent.hotHeight)
                    delegate: Item {
                        id: hotRow
                        required property var modelData
                        required property int index
                        width: 308
                        height: 30
                        Rectangle {
                            id: badge
                            anchors.verticalCenter: parent.verticalCenter
                            width: 22
                            height: 22
                            radius: 11
                            color: TopMenuLogic.rankColor(hotRow.index + 1)
                            Text {
                                anchors.centerIn: parent
                                text: hotRow.index + 1
                                color: "white"
                                font.pixelSize: 13
                            }
                        }
                        Text {
                            anchors { left: badge.right; leftMargin: 12; right: parent.right; verticalCenter: parent.verticalCenter }
                            text: hotRow.modelData.title
                            color: "white"
                            font.pixelSize: 16
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                        }
                        TapHandler {
                            onTapped: TopMenuLogic.openHot(hotRow.index)
                        }
                    }
                }
            }
        }
    }
}
