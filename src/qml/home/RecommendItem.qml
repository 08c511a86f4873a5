import QtQuick
import QtQuick.Controls
import Tangliguo.Ui
import Tangliguo.Widgets

// One featured section: its label (and icon), then a row of covers; the first section is the ranking.
Column {
    id: sectionView
    required property HomePageLogic logic
    required property var section
    required property int sectionIndex
    required property bool isFirst
    x: 180
    width: parent ? parent.width - 180 : 1740
    spacing: 20
    Row {
        spacing: 10
        height: 40
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: sectionView.section.label
            color: "white"
            font.pixelSize: 30
            font.bold: true
            textFormat: Text.PlainText
        }
        NetworkImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: sectionView.section.icon !== ""
            url: sectionView.section.icon
        }
    }
    ListView {
        objectName: sectionView.isFirst ? "rankingRow" : "sectionRow"
        width: parent.width
        height: 417
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: sectionView.section.covers
        delegate: Loader {
            id: cell
            required property var modelData
            required property int index
            sourceComponent: sectionView.isFirst ? rankCover : otherCover
            Component {
                id: rankCover
                RecommendCover {
                    episodeText: cell.modelData.episodeText
                    coverImg: cell.modelData.coverImg
                    rank: cell.index
                    title: cell.modelData.title
                    onTap: sectionView.logic.openSection(sectionView.sectionIndex, cell.index)
                }
            }
            Component {
                id: otherCover
                OtherCover {
                    episodeText: cell.modelData.episodeText
                    details: cell.modelData.details
                    coverImg: cell.modelData.coverImg
                    title: cell.modelData.title
                    index: cell.index
                    isHome: true
                    onTap: sectionView.logic.openSection(sectionView.sectionIndex, cell.index)
                }
            }
        }
    }
}
