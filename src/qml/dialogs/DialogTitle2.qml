import QtQuick
import Tangliguo.Core
import Tangliguo.Widgets

// Narrow title row of the unlock confirmation: the title centred on at most two lines, the close mark
// at the top right.
Item {
    id: root
    property string text
    implicitHeight: 90

    Text {
        anchors.centerIn: parent
        width: root.width - 96
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        text: root.text
        textFormat: Text.PlainText
        color: MyTheme.colorFFE9C2
        font.pixelSize: 22
        font.bold: true
    }
    AssetImage {
        objectName: "closeButton"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        name: "icon_close"
        width: 24
        height: 24
        tappable: true
        Accessible.name: "关闭"
        onTap: DialogHost.close()
    }
}
