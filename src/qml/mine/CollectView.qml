import QtQuick
import Tangliguo.Ui

// The user's favourite dramas.
DramaGridView {
    required property CollectLogic collectLogic
    logic: collectLogic
    heading: ""
    emptyIcon: "icon_no_collect"
    emptyText: "暂无收藏"
}
