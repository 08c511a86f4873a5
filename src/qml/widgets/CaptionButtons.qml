import QtQuick

// Minimise, maximise/restore and close, drawn for a dark background.
Row {
    id: root
    spacing: 0

    component CaptionButton: Rectangle {
        id: button
        property string glyph
        property color hoverColor: "#33FFFFFF"
        signal clicked
        width: 56
        height: 40
        color: area.containsMouse ? hoverColor : "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: ({minimise: "最小化", maximise: "最大化", close: "关闭"})[glyph] || glyph
        Canvas {
            anchors.centerIn: parent
            width: 14
            height: 14
            property string kind: button.glyph
            property bool maximised: Window.window && Window.window.visibility === Window.Maximized
            onMaximisedChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.strokeStyle = "#F2F2F4"
                ctx.lineWidth = 1.5
                if (kind === "minimise") {
                    ctx.moveTo(1, 7); ctx.lineTo(13, 7)
                } else if (kind === "maximise") {
                    if (maximised) {
                        ctx.strokeRect(1, 4, 9, 9)
                        ctx.moveTo(4, 4); ctx.lineTo(4, 1); ctx.lineTo(13, 1); ctx.lineTo(13, 10); ctx.lineTo(10, 10)
                    } else {
                        ctx.strokeRect(1, 1, 12, 12)
                    }
                } else {
                    ctx.moveTo(1, 1); ctx.lineTo(13, 13); ctx.moveTo(13, 1); ctx.lineTo(1, 13)
                }
                ctx.stroke()
            }
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()
        }
    }

    CaptionButton {
        objectName: "minimiseButton"
        glyph: "minimise"
        onClicked: Window.window.showMinimized()
    }
    CaptionButton {
        objectName: "maximiseButton"
        glyph: "maximise"
        onClicked: Window.window.visibility === Window.Maximized ? Window.window.showNormal() : Window.window.showMaximized()
    }
    CaptionButton {
        objectName: "closeButton"
        glyph: "close"
        hoverColor: "#EB4626"
        onClicked: Window.window.close()
    }
}
