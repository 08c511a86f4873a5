import QtQuick

// Drag the frameless window by this area; a double click maximises or restores it.
MouseArea {
    acceptedButtons: Qt.LeftButton
    onPressed: Window.window.startSystemMove()
    onDoubleClicked: {
        const w = Window.window
        if (w.visibility === Window.Maximized)
            w.showNormal()
        else
            w.showMaximized()
    }
}
