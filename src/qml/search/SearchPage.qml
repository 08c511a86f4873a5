import QtQuick
import Tangliguo.Core
import Tangliguo.Ui
import Tangliguo.Widgets

Item {
    id: page
    required property SearchLogic logic
    required property int routeId
    required property var arguments

    PageBackground {
        anchors.fill: parent
        picture: ""
    }
    TopMenu {
        onLogin: AppControl.showLoginDialog()
    }
}
