import QtQuick
import Tangliguo.Widgets

// The user row: the round avatar, the nickname with the VIP mark, and the VIP line under it.
Item {
    id: root
    required property string nickname
    required property string vipText
    required property string avatar

    width: 460
    height: 110
    CachedNetworkImage {
        id: picture
        objectName: "mineAvatar"
        anchors.verticalCenter: parent.verticalCenter
        width: 70
        height: 70
        radius: 35
        url: root.avatar
    }
    Column {
        anchors { left: picture.right; leftMargin: 20; right: parent.right; verticalCenter: parent.verticalCenter }
        spacing: 8
        Row {
            width: parent.width
            spacing: 8
            Text {
                objectName: "mineNickname"
                width: Math.min(implicitWidth, parent.width - (vipMark.visible ? vipMark.width + 8 : 0))
                text: root.nickname
                color: "white"
                font.pixelSize: 26
                font.bold: true
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            AssetImage {
                id: vipMark
                anchors.verticalCenter: parent.verticalCenter
                visible: root.vipText !== ""
                name: "icon_vip"
            }
        }
        Text {
            objectName: "mineVipText"
            width: parent.width
            visible: root.vipText !== ""
            text: root.vipText
            color: MyTheme.colorFFE9C2
            font.pixelSize: 18
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
}
