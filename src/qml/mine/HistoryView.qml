import QtQuick
import Tangliguo.Ui

// The dramas watched in the last seven days.
DramaGridView {
    required property HistoryLogic historyLogic
    logic: historyLogic
    heading: "· 一周内"
    emptyIcon: "icon_no_history"
    emptyText: "暂无观看记录"
}
