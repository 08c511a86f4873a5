import QtQuick
import QtQuick.Controls
import Tangliguo.Ui
import Tangliguo.Widgets

// The continue-watching card.
Rectangle {
    id: card
    required property HomePageLogic logic
    objectName: "historyCard"
    width: 209
    height: 326
    radius: 12
    color: "#E6251A0E"
    border.color: "#4DD0B27E"
    AssetImage {
        anchors { right: parent.right; top: parent.top; margins: 6 }
        name: "icon_close"
        width: 24
        height: 24
        tappable: true
        Accessible.name: "关闭继续观看"
        onTap: card.logic.closeHistory()
    }
    CachedNetworkImage {
        x: 12
        y: 24
        width: 185
        height: 247
        url: card.logic.historyCoverImg
        radius: 8
    }
    IconButton {
        objectName: "continueButton"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 10 }
        width: 161
        height: 36
        text: "继续观看"
        onTap: card.logic.continueWatching()
    }
}
