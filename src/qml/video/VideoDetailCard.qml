pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tangliguo.Core
import Tangliguo.Ui
import Tangliguo.Widgets

// The drama card: cover, title, episode count, tags, favourite and report, synopsis with "连播", the group
// tabs and the episode grid of the chosen group.
Rectangle {
    id: card
    required property VideoLogic logic
    readonly property DramaDetail detail: logic.detail
    width: 382
    height: 670
    radius: 12
    color: "#1AFFFFFF"

    Column {
        anchors { fill: parent; margins: 16 }
        spacing: 14

        Row {
            spacing: 14
            Rectangle {
                width: 99
                height: 132
                radius: 6
                color: "#33FFFFFF"
                clip: true
                CachedNetworkImage {
                    objectName: "detailCover"
                    anchors.fill: parent
                    radius: 6
                    url: card.detail.coverImg
                }
            }
            Column {
                width: 350 - 99 - 14
                spacing: 8
                Text {
                    objectName: "dramaTitle"
                    width: parent.width
                    text: card.detail.title
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 20
                    elide: Text.ElideRight
                    HoverHandler { id: titleHover }
                    PlainToolTip {
                        visible: titleHover.hovered && parent.truncated
                        text: parent.text
                    }
                }
                Row {
                    spacing: 10
                    Text {
                        id: episodeCount
                        text: card.detail.totalEp + "集全"
                        color: MyTheme.colorCACACA
                        font.pixelSize: 14
                    }
                    Text {
                        objectName: "timeLeft"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: 350 - 99 - 14 - 10 - episodeCount.width
                        text: card.logic.timeLeft
                        textFormat: Text.PlainText
                        color: MyTheme.colorFFCF83
                        font.pixelSize: 14
                        elide: Text.ElideRight
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: card.detail.tags
                        delegate: TagChip {
                            required property string modelData
                            text: modelData
                        }
                    }
                }
                // Favourite | report | the episode's link.
                Rectangle {
                    width: 233
                    height: 32
                    radius: 6
                    color: "transparent"
                    border.color: "#33FFFFFF"
                    Row {
                        anchors.fill: parent
                        Repeater {
                            model: [
                                { name: card.detail.isCollect ? "icon_collect_vsinfo" : "icon_collect_vinfo",
                                  caption: card.detail.isCollect ? "已收藏" : "收藏", id: "collectButton" },
                                { name: "icon_report", caption: "举报", id: "reportButton" },
                                { name: "", caption: "复制链接", id: "copyLinkButton" }
                            ]
                            delegate: Item {
                                id: half
                                required property var modelData
                                required property int index
                                objectName: modelData.id
                                Accessible.role: Accessible.Button
                                Accessible.name: modelData.caption
                                width: 233 / 3
                                height: 32
                                Row {
                                    anchors.centerIn: parent
                                    spacing: 4
                                    Image {
                                        visible: half.modelData.name !== ""
                                        source: visible ? "qrc:/assets/images/" + half.modelData.name + ".png" : ""
                                        width: 24
                                        height: 24
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: half.modelData.caption
                                        color: "white"
                                        font.pixelSize: 14
                                    }
                                }
                                Rectangle {
                                    visible: half.index < 2
                                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                    width: 1
                                    height: 16
                                    color: "#33FFFFFF"
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: half.index === 0 ? card.logic.actions.tapCollect()
                                             : half.index === 1 ? card.logic.actions.tapReport()
                                             : card.logic.actions.tapCopyLink()
                                }
                            }
                        }
                    }
                }
            }
        }

        // Synopsis header with the "连播" switch.
        Item {
            width: 350
            height: 28
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "简介"
                color: "white"
                font.pixelSize: 16
            }
            Row {
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                spacing: 8
                Rectangle {
                    objectName: "continuousPlaySwitch"
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: "连播"
                    Accessible.checked: AppControl.continuousPlay
                    width: 40
                    height: 22
                    radius: 11
                    color: AppControl.continuousPlay ? MyTheme.colorFFCF83 : "#55FFFFFF"
                    Rectangle {
                        x: AppControl.continuousPlay ? parent.width - width - 2 : 2
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        radius: 9
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: AppControl.continuousPlay = !AppControl.continuousPlay
                    }
                }
                Text {
                    text: "连播"
                    color: "white"
                    font.pixelSize: 14
                }
            }
        }
        Text {
            width: 350
            height: 60
            text: card.detail.details
            textFormat: Text.PlainText
            color: MyTheme.colorCACACA
            font.pixelSize: 14
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            HoverHandler { id: descHover }
            PlainToolTip {
                visible: descHover.hovered && parent.truncated
                text: parent.text
            }
        }
        Rectangle {
            width: 350
            height: 1
            color: "#33FFFFFF"
        }

        // Group tabs.
        ListView {
            width: 350
            height: 32
            orientation: ListView.Horizontal
            spacing: 10
            clip: true
            model: card.logic.groupLabels
            delegate: Rectangle {
                id: tab
                required property string modelData
                required property int index
                width: 80
                height: 32
                radius: 6
                color: index === card.logic.groupIndex ? "#33FFFFFF" : "transparent"
                Accessible.role: Accessible.PageTab
                Accessible.name: tab.modelData
                border.color: "#55FFFFFF"
                Text {
                    anchors.centerIn: parent
                    text: tab.modelData
                    color: "white"
                    font.pixelSize: 14
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: card.logic.groupIndex = tab.index
                }
            }
        }

        // Episode grid of the chosen group: 6 a row, 10 apart.
        Grid {
            objectName: "episodeGrid"
            columns: 6
            spacing: 10
            Repeater {
                model: card.logic.tiles
                delegate: EpisodeGroupItemView {
                    required property int number
                    objectName: "episode" + number
                    width: (350 - 50) / 6
                    height: width
                    onTap: card.logic.tapEpisode(number)
                }
            }
        }
    }
}
