import QtQuick
import Tangliguo.Widgets

// One row of the settings: label, value and actions in the ratio 2 : 12 : 3. While editing, the value part
// shows `editor` and the actions read "取消" and "保存"; otherwise it shows `value` (a round picture with
// `isImg`, or `content` when given) and the action reads `actionText`. `trailing` replaces the actions (the
// switch row). `labelWidth` widens the label's part, out of the value's, where the ratio would cut it.
Item {
    id: root
    required property string label
    property string value
    property string actionText
    property bool isImg: false
    property bool isEdit: false
    property Component editor
    property Component content
    property Component trailing
    signal action
    signal cancel
    signal confirm

    implicitHeight: 80
    readonly property real unit: width / 17
    property real labelWidth: unit * 2

    Text {
        x: 0
        width: root.labelWidth
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        textFormat: Text.PlainText
        color: "#B3FFFFFF"
        font.pixelSize: 20
        elide: Text.ElideRight
    }
    Item {
        x: root.labelWidth
        width: root.unit * 14 - root.labelWidth
        height: parent.height
        CachedNetworkImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.isImg
            url: root.isImg ? root.value : ""
            width: 50
            height: 50
            radius: 25
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 20
            visible: !root.isImg && !root.isEdit && root.content === null
            text: root.value
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 20
            elide: Text.ElideRight
        }
        Loader {
            anchors.verticalCenter: parent.verticalCenter
            active: root.isEdit || root.content !== null
            sourceComponent: root.isEdit ? root.editor : root.content
        }
    }
    Row {
        x: root.unit * 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 28
        visible: root.trailing === null
        // Each read with its row: every row has a "修改".
        ActionText {
            text: root.isEdit ? "取消" : root.actionText
            Accessible.name: text + root.label
            onTap: root.isEdit ? root.cancel() : root.action()
        }
        ActionText { visible: root.isEdit; text: "保存"; Accessible.name: text + root.label; onTap: root.confirm() }
    }
    Loader {
        x: root.unit * 14
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: root.trailing
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: "#14FFFFFF"
    }

    component ActionText: Text {
        signal tap
        textFormat: Text.PlainText
        color: MyTheme.colorFFE9C2
        font.pixelSize: 20
        Accessible.role: Accessible.Button
        Accessible.name: text
        MouseArea {
            anchors.fill: parent
            anchors.margins: -8
            cursorShape: Qt.PointingHandCursor
            onClicked: parent.tap()
        }
    }
}
