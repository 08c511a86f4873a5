import QtQuick
import Tangliguo.Core
import Tangliguo.Utils
import Tangliguo.Widgets

// "VIP 会员": the member's standing, the payment area and the VIP packages.
Item {
    id: root
    objectName: "vipDialog"
    // Implicit only: the dialog layer sizes the box from it, and an explicit size would let the layer's
    // resize feed back into it.
    implicitWidth: 844
    implicitHeight: 548
    // Taken when the dialog is built.
    readonly property string avatar: AppControl.session.userAvatar

    AssetImage {
        anchors.fill: parent
        name: "vip_dialog_bg"
    }
    Column {
        anchors.fill: parent
        DialogTitle {
            width: parent.width
            text: "VIP 会员"
        }
        Row {
            x: 25
            spacing: 20
            Rectangle {
                width: 524
                height: 282
                radius: 12
                color: MyTheme.colorFFFBF3
                Column {
                    x: 20
                    y: 20
                    spacing: 20
                    Row {
                        spacing: 14
                        CachedNetworkImage {
                            url: root.avatar
                            width: 70
                            height: 70
                            radius: 35
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            Row {
                                spacing: 6
                                Text {
                                    text: AppControl.session.userNickname
                                    textFormat: Text.PlainText
                                    color: MyTheme.color251A0E
                                    font.pixelSize: 20
                                    font.bold: true
                                }
                                AssetImage {
                                    visible: AppControl.session.vip
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "icon_vip"
                                }
                            }
                            Text {
                                objectName: "vipStanding"
                                text: AppControl.session.vip ? "会员" + Qt.formatDate(new Date(AppControl.session.vipExpiry), "yyyy-MM-dd") + "到期，购买后顺延有效期" : "购后畅享精彩内容"
                                textFormat: Text.PlainText
                                color: MyTheme.color767676
                                font.pixelSize: 14
                            }
                        }
                    }
                    AssetImage {
                        name: "icon_vip_banner"
                        width: 484
                        height: 152
                    }
                }
            }
            Column {
                spacing: 4
                CoverLayer {
                    boxHeight: 210
                    boxWidth: 210
                    qrCodeHeight: 200
                    qrCodeWidth: 200
                    isCoin: false
                }
                PayType {
                    width: 210
                }
            }
        }
        PayVipList {}
    }
}
