import QtQuick
import Tangliguo.Ui
import Tangliguo.Widgets

// The home page: the loading view until the featured data are in, then the page body. Built once; its
// controller changes the models and properties in place.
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
            page.shown = true
            page.logic.pageShown()
            Qt.callLater(page.makeBody)
        }
    }
    // The first frame shows the loading view alone: the body, its views and the types they use are made once
    // that frame is out and the first requests are sent, while their answers are awaited.
    function makeBody() {
        body.setSource(Qt.resolvedUrl("HomeBody.qml"), { logic: page.logic })
    }

    LoadingView {
        anchors.fill: parent
        visible: page.logic.isLoading || body.status !== Loader.Ready
    }
    Loader {
        id: body
        anchors.fill: parent
        visible: !page.logic.isLoading && status === Loader.Ready
    }
}
