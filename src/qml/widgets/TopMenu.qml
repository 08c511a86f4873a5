import QtQuick
import Tangliguo.Core
import Tangliguo.Ui

// The top bar every page carries: the window's drag strip, the logo, the channel menus (not in home mode),
// the search box with its history and hot-list pop-up, and the sign-in button or the avatar with the user
// panel. The page owns the search text and answers `login` and, on the search page, `search`.
Item {
    id: root
    readonly property bool isHome: TopMenuLogic.page === TopMenuLogic.Home
    readonly property bool isSearch: TopMenuLogic.page === TopMenuLogic.Search
    property string searchText
    signal login
    signal search(string keyword)

    readonly property bool signedIn: AppControl.session.login

    width: parent ? parent.width : 0
    height: 105

    function runSearch(keyword) {
        if (TopMenuLogic.search(keyword))
            root.searchText = ""
        else if (root.isSearch)
            root.search(keyword)
    }

    // The shade over the top of the home page, from 65 % black to nothing, drawn in two halves: the raster
    // engine hands a fill taller than about 96 lines to its thread pool in pieces, which in every frame of a
    // slideshow turn woke threads for a few microseconds of work.
    Item {
        anchors.fill: parent
        visible: root.isHome
        readonly property real shade: 0.65
        Rectangle {
            id: upperShade
            width: parent.width
            height: Math.floor(parent.height / 2)
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, upperShade.parent.shade) }
                GradientStop { position: 1; color: lowerShade.topColor }
            }
        }
        Rectangle {
            id: lowerShade
            readonly property color topColor: Qt.rgba(0, 0, 0, parent.shade * (1 - upperShade.height / parent.height))
            y: upperShade.height
            width: parent.width
            height: parent.height - upperShade.height
            gradient: Gradient {
                GradientStop { position: 0; color: lowerShade.topColor }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }
    WindowDragArea {
        anchors { left: parent.left; top: parent.top }
        width: parent.width - 138
        height: 35
    }
    Item {
        id: row
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 36; rightMargin: 36 }
        height: 70

        AssetImage {
            id: logo
            objectName: "logo"
            anchors.verticalCenter: parent.verticalCenter
            name: "icon_logo"
            width: 143
            height: 42
            tappable: true
            Accessible.name: "首页"
            onTap: TopMenuLogic.goHome()
        }
        Flickable {
            id: menus
            anchors { left: logo.right; leftMargin: 40; right: searchPopup.left; rightMargin: 30 }
            height: parent.height
            visible: !root.isHome
            contentWidth: menuRow.width
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            Row {
                id: menuRow
                height: parent.height
                spacing: 36
                Repeater {
                    model: root.isHome ? null : TopMenuLogic.menus
                    delegate: Text {
                        required property real columnId
                        required property string name
                        anchors.verticalCenter: parent.verticalCenter
                        text: name
                        color: "white"
                        font.pixelSize: 22
                        textFormat: Text.PlainText
                        Accessible.role: Accessible.Button
                        Accessible.name: name
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: TopMenuLogic.openChannel(parent.columnId, parent.name)
                        }
                    }
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.isHome && TopMenuLogic.hasAll
                    width: 1
                    height: 20
                    color: "#66FFFFFF"
                }
                MouseHoverPopup {
                    objectName: "allMenus"
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.role: Accessible.Button
                    Accessible.name: "全部"
                    visible: !root.isHome && TopMenuLogic.hasAll
                    followPointer: true
                    popupContent: Rectangle {
                        objectName: "allMenusPanel"
                        width: Math.min(450, flow.implicitWidth + 40)
                        height: flow.implicitHeight + 40
                        radius: 12
                        color: "#E6251A0E"
                        Flow {
                            id: flow
                            x: 20
                            y: 20
                            width: 410
                            spacing: 24
                            Repeater {
                                model: TopMenuLogic.moreMenus
                                delegate: Text {
                                    required property real columnId
                                    required property string name
                                    text: name
                                    color: "white"
                                    font.pixelSize: 20
                                    textFormat: Text.PlainText
                                    Accessible.role: Accessible.Button
                                    Accessible.name: name
                                    MouseArea {
                                        anchors.fill: parent
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: TopMenuLogic.openChannel(parent.columnId, parent.name)
                                    }
                                }
                            }
                        }
                    }
                    Row {
                        spacing: 6
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "全部"
                            color: "white"
                            font.pixelSize: 22
                        }
                        AssetImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "icon_arrow_down"
                            width: 16
                            height: 16
                        }
                    }
                }
            }
        }
        MouseHoverPopup {
            id: searchPopup
            objectName: "searchBox"
            anchors { right: userEntry.left; rightMargin: root.signedIn ? 62 : 40; verticalCenter: parent.verticalCenter }
            width: 348
            height: 40
            popupRight: 36 + (root.signedIn ? 102 : 120)
            popupContent: SearchPopup {}
            BorderedTextField {
                objectName: "searchField"
                Accessible.role: Accessible.EditableText
                Accessible.name: "搜索"
                width: 348
                height: 40
                maxLines: 1
                text: root.searchText
                onTextChanged: root.searchText = text
                hintText: "搜索你感兴趣的内容"
                hintColor: "#99FFFFFF"
                backgroundColor: "#33000000"
                enabledColor: "#4DFFFFFF"
                focusedColor: MyTheme.colorD0B27E
                onSubmitted: keyword => root.runSearch(keyword)
                suffixIcon: AssetImage {
                    name: "icon_search"
                    width: 20
                    height: 20
                    tappable: true
                    Accessible.name: "搜索"
                    onTap: root.runSearch(root.searchText)
                }
            }
        }
        Item {
            id: userEntry
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            width: root.signedIn ? 40 : 80
            height: 40
            CommonButton {
                objectName: "loginButton"
                visible: !root.signedIn
                width: 80
                height: 36
                anchors.verticalCenter: parent.verticalCenter
                text: ""
                Accessible.name: "登录"
                onTap: root.login()
                Row {
                    anchors.centerIn: parent
                    spacing: 4
                    AssetImage { name: "icon_avatar"; width: 20; height: 20; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: "登录"; color: MyTheme.color251A0E; font.pixelSize: 16; anchors.verticalCenter: parent.verticalCenter }
                }
            }
            MouseHoverPopup {
                objectName: "avatar"
                visible: root.signedIn
                Accessible.role: Accessible.Button
                Accessible.name: "个人中心"
                width: 40
                height: 40
                popupRight: 60
                popupContent: UserPanel {}
                Avatar {
                    url: AppControl.session.userAvatar
                    size: 40
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: TopMenuLogic.openUserCentre()
                    }
                }
            }
        }
    }
}
