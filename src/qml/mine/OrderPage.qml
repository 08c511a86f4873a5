import QtQuick
import QtQuick.Layouts
import Tangliguo.Ui
import Tangliguo.Widgets

// The purchase records: a tab bar over the coin purchases and the VIP purchases. A tab's page is built when
// the tab is first shown and stays.
Item {
    id: root
    required property OrderLogic logic

    Row {
        id: tabBar
        x: 40
        height: 40
        spacing: 40
        Repeater {
            model: root.logic.tabs
            delegate: Text {
                required property int index
                required property string modelData
                objectName: "orderTab" + index
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData
                anchors.verticalCenter: parent.verticalCenter
                text: modelData
                color: root.logic.currentTab === index ? MyTheme.colorFFE9C2 : Qt.rgba(1, 1, 1, 0.6)
                font.pixelSize: 22
                font.bold: true
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.logic.currentTab = parent.index
                }
            }
        }
    }
    Rectangle {
        id: divider
        anchors.top: tabBar.bottom
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.1)
    }
    StackLayout {
        anchors { top: divider.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 40; rightMargin: 40 }
        currentIndex: root.logic.currentTab
        Loader {
            active: true
            sourceComponent: RecordListView {
                logic: root.logic.coinRecordLogic()
                emptyText: "暂无记录"
            }
        }
        Loader {
            // Built the first time its tab is shown, then kept.
            active: root.logic.currentTab === 1 || item !== null
            sourceComponent: RecordListView {
                logic: root.logic.vipRecordLogic()
                emptyText: "暂无记录"
            }
        }
    }
}
