import QtQuick
import QtQuick.Controls

// A bordered input box. The caller owns the text (`text`, two-way). `maxLines` 1 gives one line; 0 lets the
// text wrap to any number of lines. `validator` filters the input; Enter emits `submitted`.
Rectangle {
    id: root
    property string text
    property string hintText
    property color hintColor: MyTheme.color9E9E9E
    property color textColor: "white"
    property color backgroundColor: "transparent"
    property color cursorColor: "white"
    property color enabledColor: "white"
    property color focusedColor: "white"
    property real leftPadding: 10
    property real rightPadding: 10
    property int maxLines: 0
    property int maxLength: -1
    property var validator
    property real fontSize: 16
    property Component prefixIcon
    property Component suffixIcon
    readonly property bool focused: input.item ? input.item.activeFocus : false
    signal submitted(string text)

    function forceFocus() { if (input.item) input.item.forceActiveFocus() }

    implicitHeight: 40
    radius: 8
    color: root.backgroundColor
    border.width: 1
    border.color: root.focused ? root.focusedColor : root.enabledColor

    Row {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: root.leftPadding
        anchors.rightMargin: root.rightPadding
        spacing: 6
        Loader {
            id: prefix
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.prefixIcon
        }
        Loader {
            id: input
            width: layout.width - (prefix.item ? prefix.width + layout.spacing : 0) - (suffix.item ? suffix.width + layout.spacing : 0) - (counter.visible ? counter.width + layout.spacing : 0)
            height: layout.height
            sourceComponent: root.maxLines === 1 ? oneLine : manyLines
        }
        Text {
            id: counter
            anchors.verticalCenter: parent.verticalCenter
            visible: root.maxLength > 0
            text: root.text.length + "/" + root.maxLength
            color: "white"
            font.pixelSize: 12
        }
        Loader {
            id: suffix
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.suffixIcon
        }
    }
    Component {
        id: oneLine
        TextInput {
            text: root.text
            onTextChanged: root.text = text
            color: root.textColor
            verticalAlignment: TextInput.AlignVCenter
            font.pixelSize: root.fontSize
            maximumLength: root.maxLength > 0 ? root.maxLength : 32767
            validator: root.validator === undefined ? null : root.validator
            selectByMouse: true
            clip: true
            cursorDelegate: Rectangle { width: 1; height: 18; color: root.cursorColor; visible: parent.cursorVisible }
            onAccepted: root.submitted(text)
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: parent.text === ""
                text: root.hintText
                color: root.hintColor
                font.pixelSize: root.fontSize
                textFormat: Text.PlainText
            }
        }
    }
    Component {
        id: manyLines
        Flickable {
            contentHeight: edit.paintedHeight
            clip: true
            TextEdit {
                id: edit
                width: parent.width
                text: root.text
                onTextChanged: {
                    if (root.maxLength > 0 && length > root.maxLength) remove(root.maxLength, length)
                    root.text = text
                }
                color: root.textColor
                wrapMode: TextEdit.Wrap
                font.pixelSize: root.fontSize
                selectByMouse: true
                textFormat: TextEdit.PlainText
                cursorDelegate: Rectangle { width: 1; height: 18; color: root.cursorColor; visible: edit.cursorVisible }
                Keys.onReturnPressed: event => { root.submitted(text); event.accepted = false }
                Text {
                    visible: edit.text === ""
                    text: root.hintText
                    color: root.hintColor
                    font.pixelSize: root.fontSize
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
