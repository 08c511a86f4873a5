pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tangliguo.Core
import Tangliguo.Widgets

// The report dialog: the drama, twelve reasons (the first marked whenever it opens), a text of up to 300
// characters kept by the page, and "提交".
Rectangle {
    id: dialog
    required property QtObject logic
    required property list<string> reasons
    required property string dramaTitle
    property int selectedIndex: 0
    // Implicit only: the dialog layer sizes the box from it, and an explicit size would let the layer's
    // resize feed back into it.
    implicitWidth: 544
    implicitHeight: 564
    radius: 16
    color: MyTheme.color171823

    component Caption: Text {
        leftPadding: 20
        rightPadding: 20
        color: MyTheme.color9E9E9E
        font.pixelSize: 14
    }

    Column {
        anchors { fill: parent; topMargin: 16 }
        spacing: 10

        Item {
            width: dialog.width
            height: 36
            Text {
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                text: "举报"
                color: "white"
                font.pixelSize: 20
            }
            Text {
                objectName: "closeButton"
                anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
                text: "✕"
                color: "white"
                font.pixelSize: 20
                TapHandler { onTapped: DialogHost.close() }
            }
        }
        Caption { text: "举报视频：" }
        Text {
            x: 20
            width: 504
            height: 36
            text: dialog.dramaTitle
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 14
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Caption { text: "举报原因：" }
        Flow {
            x: 20
            width: 504
            spacing: 20
            Repeater {
                model: dialog.reasons
                delegate: Row {
                    id: choice
                    required property string modelData
                    required property int index
                    readonly property bool selected: index === dialog.selectedIndex
                    objectName: "reason" + index
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        radius: 7
                        color: "transparent"
                        border.color: choice.selected ? MyTheme.colorFFE9C2 : "#80FFFFFF"
                        Rectangle {
                            anchors.centerIn: parent
                            visible: choice.selected
                            width: 6
                            height: 6
                            radius: 3
                            color: MyTheme.colorFFE9C2
                        }
                    }
                    Text {
                        text: choice.modelData
                        color: choice.selected ? MyTheme.colorFFE9C2 : "white"
                        font.pixelSize: 14
                    }
                    TapHandler {
                        onTapped: {
                            dialog.selectedIndex = choice.index
                            dialog.logic.chooseReportReason(choice.modelData)
                        }
                    }
                }
            }
        }
        Caption { text: "请说明举报原因（300字以内）：" }
        Rectangle {
            x: 20
            width: 504
            height: 120
            radius: 8
            color: "#1AFFFFFF"
            TextArea {
                id: reasonText
                objectName: "reportText"
                anchors { fill: parent; margins: 10 }
                text: dialog.logic.reportText
                placeholderText: "请输入您的反馈"
                placeholderTextColor: MyTheme.color767676
                color: "white"
                font.pixelSize: 14
                wrapMode: TextEdit.Wrap
                background: null
                onTextChanged: {
                    if (length > 300)
                        remove(300, length)
                    dialog.logic.reportText = text
                }
            }
            Text {
                anchors { right: parent.right; bottom: parent.bottom; margins: 6 }
                text: reasonText.length + "/300"
                color: MyTheme.color767676
                font.pixelSize: 12
            }
        }
        Caption { text: "版权侵权举报与投诉：" }
        Item {
            width: dialog.width - 20
            height: 36
            Rectangle {
                objectName: "submitButton"
                anchors.right: parent.right
                width: 140
                height: 36
                radius: 8
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: MyTheme.colorFFEBC8 }
                    GradientStop { position: 1; color: MyTheme.colorFFCF83 }
                }
                Text {
                    anchors.centerIn: parent
                    text: "提交"
                    color: MyTheme.color251A0E
                    font.pixelSize: 16
                }
                TapHandler { onTapped: dialog.logic.submitReport() }
            }
        }
    }
}
