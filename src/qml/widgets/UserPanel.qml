import QtQuick
import Tangliguo.Core
import Tangliguo.Ui

// The signed-in user's pop-up: who, sign-out, the VIP card and the wallet.
Rectangle {
    id: root
    objectName: "userPanel"
    width: 332
    height: 303
    radius: 12
    color: "#EB1A140E"
    border.color: "#33D0B27E"

    Column {
        x: 20
        y: 16
        spacing: 12
        Row {
            spacing: 12
            Avatar {
                url: AppControl.session.userAvatar
                size: 40
            }
            Column {
                spacing: 2
                Row {
                    spacing: 6
                    Text {
                        text: AppControl.session.userNickname
                        color: "white"
                        font.pixelSize: 18
                        elide: Text.ElideRight
                        width: Math.min(implicitWidth, 200)
                        textFormat: Text.PlainText
                    }
                    AssetImage {
                        visible: AppControl.session.vip
                        name: "icon_vip"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Text {
                    objectName: "logout"
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    text: "退出"
                    color: MyTheme.color9E9E9E
                    font.pixelSize: 15
                    TapHandler { onTapped: TopMenuLogic.logout() }
                }
            }
        }
        Item {
            width: 292
            height: 90
            AssetImage { anchors.fill: parent; name: "icon_vip_bg" }
            Text {
                x: 16
                y: 14
                text: AppControl.session.vip ? "已成为会员，尊享免广告等特权" : "成为会员，尊享免广告等特权"
                color: MyTheme.colorFFE9C2
                font.pixelSize: 15
            }
            CommonButton {
                objectName: "vipButton"
                x: 16
                y: 46
                width: 220
                height: 32
                fontSize: 15
                text: AppControl.session.vip ? "立即续费" : "观看精彩视频"
                onTap: {
                    AppControl.store.showVipDialog()
                }
            }
        }
        Item {
            width: 292
            height: 90
            AssetImage { anchors.fill: parent; name: "icon_coin_bg" }
            Text {
                x: 16
                y: 12
                text: "钱包"
                color: MyTheme.colorFFE9C2
                font.pixelSize: 15
            }
            Row {
                x: 16
                y: 46
                spacing: 8
                AssetImage { name: "icon_coin"; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "coinBalance"
                    width: 140
                    anchors.verticalCenter: parent.verticalCenter
                    text: AppControl.session.coinBalance
                    color: "white"
                    font.pixelSize: 22
                    font.bold: true
                }
                CommonButton {
                    objectName: "coinButton"
                    width: 88
                    height: 32
                    fontSize: 15
                    text: "立即充值"
                    onTap: {
                        AppControl.store.showCoinDialog()
                    }
                }
            }
        }
    }
}
