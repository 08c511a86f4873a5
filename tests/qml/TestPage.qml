import QtQuick

// A page for the router to show: what the real pages receive, and nothing else.
Item {
    property var logic
    property int routeId
    property var arguments
}
