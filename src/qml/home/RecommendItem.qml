import QtQuick
import QtQuick.Controls
import Tangliguo.Ui
import Tangliguo.Widgets

// One featured section: its label (and icon), then a row of covers; the first section is the ranking.
Column {
    id: sectionView
    required property HomePageLogic logic
    required property string label
    required property string icon
    required property CoverListModel covers
    required property int sectionIndex
    required property bool isFirst
    spacing: 20
    Row {
        spacing: 10
        height: 40
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: sectionView.label
            color: "white"
            font.pixelSize: 30
            font.bold: true
            textFormat: Text.PlainText
        }
        NetworkImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: sectionView.icon !== ""
            url: sectionView.icon
        }
    }
    ListView {
        objectName: sectionView.isFirst ? "rankingRow" : "sectionRow"
        width: parent.width
        height: MyTheme.scaled(417)
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: sectionView.covers
        delegate: Loader {
            id: cell
            required property var model
            required property int index
            sourceComponent: sectionView.isFirst ? rankCover : otherCover
            Component {
                id: rankCover
                RecommendCover {
                    episodeText: cell.model.episodeText
                    coverImg: cell.model.coverImg
                    rank: cell.index
                    title: cell.model.title
                    onTap: sectionView.logic.openSection(sectionView.sectionIndex, cell.index)
                }
            }
            Component {
                id: otherCover
                OtherCover {
                    episodeText: cell.model.episodeText
                    details: cell.model.details
                    coverImg: cell.model.coverImg
                    title: cell.model.title
                    index: cell.index
                    isHome: true
                    onTap: sectionView.logic.openSection(sectionView.sectionIndex, cell.index)
                }
            }
        }
    }
}
