import QtQuick
import Tangliguo.Core
import Tangliguo.Widgets

// Title row of the store dialogs: empty, the title centred, the close mark, in the ratio 1 : 8 : 1.
Item {
    id: root
    property string text
    implicitHeight: 64

    Text {
        x: root.width / 10
        width: root.width * 8 / 10
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        text: root.text
        textFormat: Text.PlainText
        color: MyTheme.colorFFE9C2
        font.pixelSize: 24
        font.bold: true
    }
    AssetImage {
        objectName: "closeButton"
        x: root.width * 9 / 10 + (root.width / 10 - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        name: "icon_close"
        width: 24
        height: 24
        tappable: true
        Accessible.name: "关闭"
        onTap: DialogHost.close()
    }
}
