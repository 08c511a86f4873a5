import QtQuick
import Tangliguo.Core
import Tangliguo.Widgets

// The automatic-unlock switch of the unlock confirmation; the whole row turns it over.
Item {
    id: root
    implicitWidth: row.implicitWidth
    implicitHeight: 32
    Accessible.role: Accessible.CheckBox
    Accessible.name: "开启自动解锁"
    Accessible.checked: AppControl.autoUnlock

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        AssetImage {
            objectName: "autoUnlockMark"
            anchors.verticalCenter: parent.verticalCenter
            name: AppControl.autoUnlock ? "icon_select" : "icon_unselect"
            width: 18
            height: 18
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "开启自动解锁"
            textFormat: Text.PlainText
            color: MyTheme.colorFFE9C2
            font.pixelSize: 14
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: AppControl.autoUnlock = !AppControl.autoUnlock
    }
}
