pragma Singleton
import QtQuick

// The colours every screen uses (each opaque) and the screen adaptation of the 1920 × 1080 design.
QtObject {
    // Window width / 1920 and the smaller of that and window height / 1080, kept by the main window. Only the
    // sizes the design marks as scaled go through them; every other size, text included, is used as it stands.
    property real widthFactor: 1
    property real smallerFactor: 1
    function scaled(size) { return size * widthFactor }
    readonly property color colorFFCF83: "#FFCF83"
    readonly property color colorFFE9C2: "#FFE9C2"
    readonly property color colorFFEBC8: "#FFEBC8"
    readonly property color colorCACACA: "#CACACA"
    readonly property color colorD0B27E: "#D0B27E"
    readonly property color color814B18: "#814B18"
    readonly property color colorFDF7EC: "#FDF7EC"
    readonly property color colorF7F7F7: "#F7F7F7"
    readonly property color colorEBCE99: "#EBCE99"
    readonly property color colorBB985A: "#BB985A"
    readonly property color color767676: "#767676"
    readonly property color color9E9E9E: "#9E9E9E"
    readonly property color colorF2F2F4: "#F2F2F4"
    readonly property color color121314: "#121314"
    readonly property color colorFFFBF3: "#FFFBF3"
    readonly property color colorF4B73F: "#F4B73F"
    readonly property color colorED6B2D: "#ED6B2D"
    readonly property color colorEB4626: "#EB4626"
    readonly property color color847462: "#847462"
    readonly property color color333314: "#333314"
    readonly property color color46304D: "#46304D"
    readonly property color color222259: "#222259"
    readonly property color color143314: "#143314"
    readonly property color color143333: "#143333"
    readonly property color color491D1D: "#491D1D"
    readonly property color color171823: "#171823"
    readonly property color color251A0E: "#251A0E"
}
