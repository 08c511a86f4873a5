import QtQuick
import Tangliguo.Ui
import Tangliguo.Widgets

// The home page: the loading view until the featured data are in, then the background, the featured view
// or a channel's grid, the top bar and the channel column. Built once; its controller changes the models and
// properties in place.
Item {
    id: page
    required property HomePageLogic logic
    required property int routeId
    required property var arguments

    Component.onCompleted: page.logic.build(page.arguments)
    property bool shown: false
    Connections {
        target: page.Window.window
        enabled: page.Window.window !== null && !page.shown
        function onFrameSwapped() {
            page.logic.pageShown()
            Qt.callLater(() => page.shown = true)
        }
    }

    LoadingView {
        anchors.fill: parent
        visible: page.logic.isLoading || body.status !== Loader.Ready
    }
    // The first frame shows the loading view alone: the rest of the page is made once it is drawn and the
    // first requests are out, while their answers are awaited, instead of holding that frame back.
    Loader {
        id: body
        anchors.fill: parent
        active: page.shown
        visible: !page.logic.isLoading && status === Loader.Ready
        sourceComponent: Component { Item {
            PageBackground {
                anchors.fill: parent
                picture: "home_background"
            }
            // A channel's grid is kept while its later pages arrive; a new channel starts its own list.
            Loader {
                anchors.fill: parent
                sourceComponent: page.logic.columnId === 0 ? featured : channel
            }
            TopMenu {
                searchText: page.logic.searchText
                onSearchTextChanged: page.logic.searchText = searchText
                onLogin: page.logic.openLogin()
            }
            LeftMenu {
                logic: page.logic
                y: 105
            }
        } }
    }
    Component {
        id: featured
        RecommendList {
            logic: page.logic
        }
    }
    Component {
        id: channel
        OtherList {
            logic: page.logic
        }
    }
}
