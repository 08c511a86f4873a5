import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Tangliguo.Core
import Tangliguo.Ui
import Tangliguo.Widgets

// "个人资料": the profile rows, the automatic-unlock switch, the break reminder, the agreements and account
// deletion.
Item {
    id: view
    required property SettingLogic logic

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.height + 60
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 40
            width: scroller.width - 80

            Text {
                height: 80
                verticalAlignment: Text.AlignVCenter
                text: "个人资料"
                color: "white"
                font.pixelSize: 28
                font.bold: true
            }
            Rectangle {
                width: parent.width
                height: 1
                color: "#33FFFFFF"
            }
            SettingRow {
                objectName: "avatarRow"
                label: "头像"
                isImg: true
                value: view.logic.avatar
                actionText: "更换"
                onAction: view.logic.uploadAvatar()
            }
            SettingRow {
                objectName: "nicknameRow"
                label: "昵称"
                value: view.logic.nickname
                actionText: "修改"
                isEdit: view.logic.nicknameEditing
                editor: BorderedTextField {
                    objectName: "nicknameField"
                    width: 260
                    height: 36
                    maxLines: 1
                    fontSize: 18
                    enabledColor: "#66FFFFFF"
                    focusedColor: MyTheme.colorFFE9C2
                    text: view.logic.nicknameController
                    onTextChanged: view.logic.nicknameController = text
                    onSubmitted: view.logic.saveNickname()
                    Component.onCompleted: forceFocus()
                }
                onAction: view.logic.editNickname()
                onCancel: view.logic.cancelNickname()
                onConfirm: view.logic.saveNickname()
            }
            SettingRow {
                label: "UID"
                value: view.logic.uid
            }
            SettingRow {
                objectName: "birthdayRow"
                label: "生日"
                value: view.logic.birthday
                actionText: "修改"
                isEdit: view.logic.birthdayEditing
                editor: PendingText {
                    value: view.logic.birthdayText
                    onTap: view.logic.showBirthdayDatePicker()
                }
                onAction: view.logic.editBirthday()
                onCancel: view.logic.cancelBirthday()
                onConfirm: view.logic.saveBirthday()
            }
            SettingRow {
                objectName: "areaRow"
                label: "居住"
                value: view.logic.residence
                actionText: "修改"
                isEdit: view.logic.areaEditing
                editor: PendingText {
                    value: view.logic.areaText
                    onTap: view.logic.showAreaPicker()
                }
                onAction: view.logic.editArea()
                onCancel: view.logic.cancelArea()
                onConfirm: view.logic.saveArea()
            }
            SettingRow {
                objectName: "sexRow"
                label: "性别"
                value: view.logic.sex
                actionText: "修改"
                isEdit: view.logic.sexEditing
                editor: SexOptions {
                    chosen: view.logic.sexShown
                    onChoose: male => view.logic.chooseSex(male)
                }
                onAction: view.logic.editSex()
                onCancel: view.logic.cancelSex()
                onConfirm: view.logic.saveSex()
            }
            SettingRow {
                label: "自动解锁短剧"
                trailing: ToggleSwitch {
                    objectName: "autoUnlockSwitch"
                    Accessible.name: "自动解锁短剧"
                    checked: AppControl.autoUnlock
                    onToggled: on => AppControl.autoUnlock = on
                }
            }
            SettingRow {
                objectName: "breakRow"
                label: "休息提醒"
                content: BreakOptions {
                    options: view.logic.breakOptions
                    chosen: view.logic.breakChoice
                    onChoose: option => view.logic.chooseBreak(option)
                }
            }
            SettingRow {
                label: "用户协议"
                actionText: "查看"
                onAction: AppControl.loginForm.openAgreement("用户协议")
            }
            SettingRow {
                label: "隐私协议"
                actionText: "查看"
                onAction: AppControl.loginForm.openAgreement("隐私协议")
            }
            Item {
                width: parent.width
                height: 120
                CommonButton {
                    objectName: "deleteAccountButton"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 280
                    height: 48
                    text: "注销账号"
                    color: "#1AFFFFFF"
                    textColor: "white"
                    fontHeight: 1
                    onTap: view.logic.deleteAccount()
                }
            }
        }
    }

    FileDialog {
        id: avatarChooser
        title: "选择头像"
        fileMode: FileDialog.OpenFile
        currentFolder: view.logic.avatarFolder
        nameFilters: ["图片 (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"]
        onAccepted: view.logic.avatarChosen(selectedFile)
    }
    Connections {
        target: view.logic
        function onAvatarChooserRequested() { avatarChooser.open() }
    }

    PickerLayer {}

    ConfirmDialog {
        message: "您确定要注销账号吗？"
        shown: view.logic.confirmOpen
        busy: view.logic.deleting
        onConfirmed: view.logic.confirmDeletion()
        onCancelled: view.logic.cancelDeletion()
    }

    // Every row's value starts where the widest label ends, when the ratio leaves less room than that.
    TextMetrics {
        id: widestLabel
        font.pixelSize: 20
        text: "自动解锁短剧"
    }
    component SettingRow: SettingItem {
        width: column.width
        labelWidth: Math.max(unit * 2, widestLabel.advanceWidth + 16)
    }

    // The value picked for a row being edited; a tap opens its picker again.
    component PendingText: Text {
        property string value
        signal tap
        text: value === "" ? "请选择" : value
        textFormat: Text.PlainText
        color: value === "" ? "#66FFFFFF" : "white"
        font.pixelSize: 20
        font.underline: true
        MouseArea {
            anchors.fill: parent
            anchors.margins: -8
            cursorShape: Qt.PointingHandCursor
            onClicked: parent.tap()
        }
    }
}
