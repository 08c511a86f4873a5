import QtQuick
import Tangliguo.Core
import Tangliguo.Dialogs
import Tangliguo.Utils
import Tangliguo.Widgets

// The payment area: the agreement prompt, then the QR code of the order, then the paid or failed panel.
Item {
    id: root
    property real boxHeight: 162
    property real boxWidth: 162
    property real qrCodeHeight: 160
    property real qrCodeWidth: 160
    property real successHeight: 234
    property real successIcon: 80
    property real iconHeight: 40
    property real iconTop: 54
    property real paddingHeight: 20
    property real textSize: 20
    property real textHeight: 1.2
    property bool isCoin: true
    property bool isVip: true

    readonly property int panel: AppControl.store.payPanel
    readonly property bool finished: panel === PurchaseHelper.Paid || panel === PurchaseHelper.Failed
    implicitWidth: finished ? successHeight : boxWidth
    implicitHeight: finished ? successHeight : boxHeight

    Item {
        objectName: "promptPanel"
        visible: root.panel === PurchaseHelper.Prompt
        width: root.boxWidth
        height: root.boxHeight
        AssetImage {
            anchors.fill: parent
            name: "icon_qrcode"
        }
        Column {
            anchors.centerIn: parent
            spacing: 6
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "开通前请阅读"
                textFormat: Text.PlainText
                color: MyTheme.color251A0E
                font.pixelSize: 14
            }
            Text {
                objectName: "vipAgreementLink"
                Accessible.role: Accessible.Link
                Accessible.name: "会员协议"
                visible: root.isVip
                anchors.horizontalCenter: parent.horizontalCenter
                text: "《会员协议》"
                textFormat: Text.PlainText
                color: MyTheme.colorBB985A
                font.pixelSize: 14
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: WebUtils.openUrl("会员协议", AppControl.store.agreementUrl(true))
                }
            }
            Text {
                objectName: "coinAgreementLink"
                Accessible.role: Accessible.Link
                Accessible.name: "金币协议"
                visible: root.isCoin
                anchors.horizontalCenter: parent.horizontalCenter
                text: "《金币协议》"
                textFormat: Text.PlainText
                color: MyTheme.colorBB985A
                font.pixelSize: 14
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: WebUtils.openUrl("金币协议", AppControl.store.agreementUrl(false))
                }
            }
            CommonButton {
                objectName: "agreeAndPayButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 138
                height: 40
                text: "同意并支付"
                onTap: AppControl.store.agreeAndPay()
            }
        }
    }

    Rectangle {
        objectName: "qrPanel"
        visible: root.panel === PurchaseHelper.Code
        width: root.boxWidth
        height: root.boxHeight
        color: "white"
        border.width: 1
        border.color: MyTheme.colorD0B27E
        QrCodeView {
            objectName: "qrCode"
            anchors.centerIn: parent
            width: root.qrCodeWidth
            height: root.qrCodeHeight
            content: AppControl.store.orders.qrContent
        }
    }

    Rectangle {
        objectName: "paidPanel"
        visible: root.panel === PurchaseHelper.Paid
        width: root.successHeight
        height: root.successHeight
        color: "white"
        Column {
            anchors.centerIn: parent
            spacing: 4
            AssetImage {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "icon_pay_success"
                width: root.successIcon
                height: root.successIcon
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                Text {
                    anchors.baseline: amount.baseline
                    text: "支付成功"
                    textFormat: Text.PlainText
                    color: MyTheme.color251A0E
                    font.pixelSize: root.textSize
                }
                Text {
                    id: amount
                    objectName: "paidAmount"
                    text: AppControl.store.orders.paidAmount
                    textFormat: Text.PlainText
                    color: MyTheme.colorBB985A
                    font.pixelSize: root.textSize * 1.4
                    font.bold: true
                }
                Text {
                    anchors.baseline: amount.baseline
                    text: "元"
                    textFormat: Text.PlainText
                    color: MyTheme.color251A0E
                    font.pixelSize: root.textSize
                }
            }
            Text {
                objectName: "paidStanding"
                anchors.horizontalCenter: parent.horizontalCenter
                text: AppControl.store.orders.paidIsVip ? "已成功开通" + AppControl.store.selectedVipName : "当前金币:" + AppControl.session.coinBalance
                textFormat: Text.PlainText
                color: MyTheme.color251A0E
                font.pixelSize: root.textSize * 0.8
                lineHeight: root.textHeight
            }
            Text {
                visible: AppControl.store.orders.paidIsVip && AppControl.session.vipExpiry !== 0
                anchors.horizontalCenter: parent.horizontalCenter
                text: "到期时间为" + Qt.formatDate(new Date(AppControl.session.vipExpiry), "yyyy-MM-dd")
                textFormat: Text.PlainText
                color: MyTheme.color767676
                font.pixelSize: root.textSize * 0.7
                lineHeight: root.textHeight
            }
        }
    }

    Item {
        objectName: "failedPanel"
        visible: root.panel === PurchaseHelper.Failed
        width: root.successHeight
        height: root.successHeight
        AssetImage {
            anchors.fill: parent
            name: "icon_qrcode"
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            y: root.iconTop
            AssetImage {
                objectName: "refreshPay"
                anchors.horizontalCenter: parent.horizontalCenter
                name: "icon_refresh_pay"
                width: root.iconHeight
                height: root.iconHeight
                tappable: true
                Accessible.name: "刷新重新支付"
                onTap: AppControl.store.payAgain()
            }
            Item {
                width: 1
                height: root.paddingHeight
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "支付失败"
                textFormat: Text.PlainText
                color: MyTheme.color251A0E
                font.pixelSize: root.textSize
                lineHeight: root.textHeight
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "刷新重新支付"
                textFormat: Text.PlainText
                color: MyTheme.color767676
                font.pixelSize: root.textSize
                lineHeight: root.textHeight
            }
        }
    }
}
