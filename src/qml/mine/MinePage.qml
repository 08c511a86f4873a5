import QtQuick
import QtQuick.Controls
import Tangliguo.Core
import Tangliguo.Ui
import Tangliguo.Widgets
import Tangliguo.Setting

// The user centre: the background, the left column (profile, VIP and wallet cards, the menu, sign-out), the
// sub-view of the selected entry, and the top bar, whose avatar does nothing here.
Item {
    id: page
    required property MineLogic logic
    required property int routeId
    required property var arguments

    // One sub-view per menu entry, in menu order.
    readonly property var subViews: [historyView, collectView, orderView, useCoinView, settingView, serviceView]

    PageBackground {
        anchors.fill: parent
        picture: "home_background"
    }
    Row {
        y: 120
        height: page.height - 120
        Flickable {
            id: left
            objectName: "mineLeft"
            width: 588
            height: parent.height
            contentHeight: leftColumn.height + 40
            boundsBehavior: Flickable.DragOverBounds
            clip: true
            // On a short window the menu is below the fold: the bar stays in sight while more than the bottom
            // margin is hidden.
            ScrollBar.vertical: ScrollBar {
                policy: left.contentHeight - left.height > 40 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }
            Column {
                id: leftColumn
                x: 65
                width: 460
                spacing: 24
                MineUserInfo {
                    nickname: page.logic.nickname
                    vipText: page.logic.vipText
                    avatar: page.logic.avatar
                }
                MineVipInfo {
                    isVip: page.logic.isVip
                    onTap: page.logic.onClickVip()
                }
                MineCoinInfo {
                    coinQty: page.logic.coinQty
                    freeCoinQty: page.logic.freeCoinQty
                    onTap: page.logic.onClickCoin()
                }
                Column {
                    objectName: "mineMenu"
                    spacing: 8
                    Repeater {
                        model: page.logic.menuTitles
                        delegate: MineMenuItem {
                            required property int index
                            required property string modelData
                            objectName: "menu" + index
                            icon: page.logic.menuIcons[index]
                            title: modelData
                            selected: page.logic.selectedIndex === index
                            onTap: page.logic.selectMenu(index)
                        }
                    }
                }
                CommonButton {
                    objectName: "logoutButton"
                    width: 460
                    height: 48
                    text: "退出登录"
                    color: Qt.rgba(1, 1, 1, 0.1)
                    textColor: "white"
                    onTap: page.logic.logout()
                }
            }
        }
        Rectangle {
            width: 1
            height: parent.height
            color: Qt.rgba(1, 1, 1, 0.1)
        }
        Loader {
            objectName: "subView"
            width: page.width - 590
            height: parent.height
            sourceComponent: page.subViews[page.logic.selectedIndex] ?? null
        }
    }
    TopMenu {
        searchText: page.logic.searchText
        onSearchTextChanged: page.logic.searchText = searchText
        onLogin: page.logic.openLogin()
    }

    Component {
        id: historyView
        HistoryView {
            historyLogic: page.logic.historyLogic()
        }
    }
    Component {
        id: collectView
        CollectView {
            collectLogic: page.logic.collectLogic()
        }
    }
    Component {
        id: orderView
        OrderPage {
            logic: page.logic.orderLogic()
        }
    }
    Component {
        id: useCoinView
        UseCoinView {
            logic: page.logic.useCoinLogic()
        }
    }
    Component {
        id: settingView
        SettingView {
            logic: page.logic.settingLogic()
        }
    }
    Component {
        id: serviceView
        ServicePage {
            logic: page.logic.serviceLogic()
        }
    }
}
