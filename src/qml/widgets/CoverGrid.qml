import QtQuick

// A grid of covers at most `maxCoverWidth` wide, `coverRatio` (height / width) high, with `columnGap` between
// columns and `rowGap` between rows. Each cell holds its cover and the gap on its right, so the grid is one gap
// wider than the covers' area.
GridView {
    required property real maxCoverWidth
    required property real coverRatio
    required property real columnGap
    required property real rowGap
    readonly property int columns: Math.max(1, Math.ceil((width - columnGap) / (maxCoverWidth + columnGap)))
    readonly property real coverWidth: cellWidth - columnGap
    cellWidth: Math.floor(width / columns)
    cellHeight: coverWidth * coverRatio + rowGap
}
