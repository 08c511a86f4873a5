import QtQuick
import Tangliguo.Ui
import Tangliguo.Widgets

// Everything of the home page but its loading view: the background, the featured view or a channel's grid,
// the top bar and the channel column.
Item {
    id: body
    required property HomePageLogic logic

    PageBackground {
        anchors.fill: parent
        picture: "home_background"
    }
    // A channel's grid is kept while its later pages arrive; a new channel starts its own list.
    Loader {
        anchors.fill: parent
        sourceComponent: body.logic.columnId === 0 ? featured : channel
    }
    TopMenu {
        searchText: body.logic.searchText
        onSearchTextChanged: body.logic.searchText = searchText
        onLogin: body.logic.openLogin()
    }
    LeftMenu {
        logic: body.logic
        y: 105
    }
    Component {
        id: featured
        RecommendList {
            logic: body.logic
        }
    }
    Component {
        id: channel
        OtherList {
            logic: body.logic
        }
    }
}
