import QtQuick
import Tangliguo.Widgets

// The VIP card: what membership brings, and the button to buy or renew it.
Item {
    id: root
    required property bool isVip
    signal tap

    width: 458
    height: 160
    AssetImage {
        anchors.fill: parent
        name: "icon_vip_bg"
    }
    Text {
        x: 39
        y: 26
        text: root.isVip ? "已成为会员，尊享免广告等特权" : "成为会员，尊享免广告等特权"
        color: MyTheme.colorFFE9C2
        font.pixelSize: 22
        font.bold: true
    }
    CommonButton {
        objectName: "mineVipButton"
        x: 39
        y: 88
        width: 380
        height: 48
        fontSize: 18
        text: root.isVip ? "立即续费" : "观看精彩视频"
        onTap: root.tap()
    }
}
