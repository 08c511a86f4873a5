import QtQuick
import QtQuick.Controls

// A tooltip that shows its text as plain text: the stock one reads text that looks like markup as rich text,
// and a server's title could then make it fetch an address on hover.
ToolTip {
    id: tip
    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: tip.palette.toolTipText
        font: tip.font
    }
}
