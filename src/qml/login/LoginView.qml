import QtQuick
import Tangliguo.Core
import Tangliguo.Widgets

// The SMS login dialog. The boxes mirror the login form's phone and code texts; the tick belongs to this dialog
// alone and starts unticked each time it opens.
Item {
    id: view
    objectName: "loginView"
    property bool agreed: false
    width: 600
    height: 560
    implicitWidth: 600
    implicitHeight: 560

    AssetImage {
        anchors.fill: parent
        name: "login_background"
    }

    AssetImage {
        objectName: "closeButton"
        anchors { top: parent.top; right: parent.right; topMargin: 20; rightMargin: 20 }
        width: 24
        height: 24
        name: "icon_close"
        tappable: true
        Accessible.name: "关闭"
        onTap: DialogHost.close()
    }

    Text {
        y: 52
        anchors.horizontalCenter: parent.horizontalCenter
        text: "欢迎来到糖栗果视频"
        color: MyTheme.colorFFE9C2
        font.pixelSize: 30
        font.bold: true
    }

    Rectangle {
        id: card
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 27 }
        width: 546
        height: 412
        radius: 16
        color: "white"

        Text {
            id: title
            anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 24 }
            text: "手机验证码登录"
            color: MyTheme.color251A0E
            font.pixelSize: 20
            font.bold: true
        }
        Rectangle {
            id: divider
            anchors { top: title.bottom; topMargin: 16; left: parent.left; right: parent.right }
            height: 1
            color: MyTheme.colorF2F2F4
        }

        Column {
            anchors { top: divider.bottom; topMargin: 28; horizontalCenter: parent.horizontalCenter }
            width: 416
            spacing: 20

            BorderedTextField {
                id: phoneBox
                objectName: "phoneBox"
                Accessible.role: Accessible.EditableText
                Accessible.name: "手机号"
                width: 416
                height: 50
                maxLines: 1
                hintText: "请输入手机号"
                textColor: MyTheme.color251A0E
                cursorColor: MyTheme.color251A0E
                backgroundColor: MyTheme.colorF7F7F7
                enabledColor: MyTheme.colorCACACA
                focusedColor: MyTheme.colorD0B27E
                prefixIcon: Component {
                    Text {
                        text: "  +86 "
                        color: MyTheme.color251A0E
                        font.pixelSize: 16
                    }
                }
                // Non-digits typed or pasted are dropped by the login form; the box shows what it kept.
                onTextChanged: {
                    AppControl.loginForm.phoneController = text
                    if (text !== AppControl.loginForm.phoneController) text = AppControl.loginForm.phoneController
                }
                Connections {
                    target: AppControl.loginForm
                    function onPhoneControllerChanged() {
                        if (phoneBox.text !== AppControl.loginForm.phoneController) phoneBox.text = AppControl.loginForm.phoneController
                    }
                }
            }

            BorderedTextField {
                id: codeBox
                objectName: "codeBox"
                Accessible.role: Accessible.EditableText
                Accessible.name: "验证码"
                width: 416
                height: 50
                maxLines: 1
                hintText: "请输入验证码"
                textColor: MyTheme.color251A0E
                cursorColor: MyTheme.color251A0E
                backgroundColor: MyTheme.colorF7F7F7
                enabledColor: MyTheme.colorCACACA
                focusedColor: MyTheme.colorD0B27E
                suffixIcon: Component {
                    Text {
                        objectName: "smsButton"
                        Accessible.role: Accessible.Button
                        Accessible.name: text.trim()
                        text: AppControl.loginForm.smsButtonText
                        color: AppControl.loginForm.smsEnabled ? MyTheme.colorBB985A : MyTheme.color9E9E9E
                        font.pixelSize: 16
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: AppControl.loginForm.tapSmsButton()
                        }
                    }
                }
                onTextChanged: AppControl.loginForm.codeController = text
                Connections {
                    target: AppControl.loginForm
                    function onCodeControllerChanged() {
                        if (codeBox.text !== AppControl.loginForm.codeController) codeBox.text = AppControl.loginForm.codeController
                    }
                }
            }

            Row {
                spacing: 6
                AssetImage {
                    objectName: "agreeBox"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    name: view.agreed ? "icon_select_box" : "icon_box"
                    tappable: true
                    Accessible.role: Accessible.CheckBox
                    Accessible.checked: view.agreed
                    Accessible.name: "同意用户协议"
                    onTap: view.agreed = !view.agreed
                }
                Text {
                    text: "登录即代表你同意"
                    color: MyTheme.color767676
                    font.pixelSize: 14
                }
                Text {
                    objectName: "userTermsLink"
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    text: "用户协议"
                    color: MyTheme.colorBB985A
                    font.pixelSize: 14
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: AppControl.loginForm.openAgreement("用户协议")
                    }
                }
                Text {
                    text: "和"
                    color: MyTheme.color767676
                    font.pixelSize: 14
                }
                Text {
                    objectName: "privacyLink"
                    text: "隐私协议"
                    color: MyTheme.colorBB985A
                    font.pixelSize: 14
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: AppControl.loginForm.openAgreement("隐私协议")
                    }
                }
            }

            CommonButton {
                objectName: "loginButton"
                text: "注册/登录"
                onTap: AppControl.loginForm.tapLoginButton(view.agreed)
            }
        }
    }
}
