import QtQuick
import Tangliguo.Ui
import Tangliguo.Widgets

Item {
    id: page
    required property HomePageLogic logic
    required property int routeId
    required property var arguments

    PageBackground {
        anchors.fill: parent
        picture: "home_background"
    }
}
