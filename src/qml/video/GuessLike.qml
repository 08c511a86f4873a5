pragma ComponentBehavior: Bound
import QtQuick
import Tangliguo.Widgets

// The guess-you-like panel: header with "换一换", then two columns of small covers. A tile tap goes to the
// page's controller, which decides where it leads.
Item {
    id: panel
    required property QtObject list
    property real rightPadding: 50
    signal refresh
    signal tapItem(int index)

    implicitWidth: 382 + rightPadding
    implicitHeight: Math.min(1016, header.height + 20 + grid.height)

    Item {
        id: header
        width: 382
        height: 40
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "猜你喜欢"
            color: "white"
            font.pixelSize: 22
        }
        Row {
            objectName: "refreshButton"
            Accessible.role: Accessible.Button
            Accessible.name: "换一换"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 6
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/assets/images/icon_refresh.png"
                height: 18
                fillMode: Image.PreserveAspectFit
            }
            Text {
                text: "换一换"
                color: MyTheme.colorCACACA
                font.pixelSize: 16
            }
            TapHandler { onTapped: panel.refresh() }
        }
    }

    Grid {
        id: grid
        anchors { top: header.bottom; topMargin: 20 }
        columns: 2
        columnSpacing: 20
        rowSpacing: 30
        Repeater {
            model: panel.list
            delegate: Item {
                id: tile
                required property int index
                required property var dramaId
                required property string unionKey
                required property string title
                required property string details
                required property string coverImg
                required property int totalEp
                Accessible.role: Accessible.Button
                Accessible.name: title
                objectName: "guessTile" + index
                width: 181
                height: 302
                Rectangle {
                    id: cover
                    width: 181
                    height: 242
                    radius: 8
                    color: "#33FFFFFF"
                    clip: true
                    CachedNetworkImage {
                        objectName: "guessCover"
                        anchors.fill: parent
                        radius: 8
                        url: tile.coverImg
                    }
                    Text {
                        anchors { right: parent.right; bottom: parent.bottom; margins: 8 }
                        text: tile.totalEp + "集全"
                        color: "white"
                        font.pixelSize: 14
                        textFormat: Text.PlainText
                    }
                }
                Text {
                    anchors { top: cover.bottom; topMargin: 6 }
                    width: 181
                    text: tile.title
                    color: "white"
                    font.pixelSize: 16
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Text {
                    anchors { top: cover.bottom; topMargin: 32 }
                    width: 181
                    text: tile.details
                    color: MyTheme.color9E9E9E
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: panel.tapItem(tile.index)
                }
            }
        }
    }
}
