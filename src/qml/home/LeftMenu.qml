import QtQuick
import QtQuick.Controls
import Tangliguo.Ui
import Tangliguo.Widgets

// The channel column: "精选" then every channel.
ListView {
    id: menu
    required property HomePageLogic logic
    objectName: "leftMenu"
    width: 120
    height: parent ? parent.height - y : 0
    interactive: contentHeight > height
    header: Component { MenuTile {
        objectName: "menu_featured"
        text: "精选"
        selected: menu.logic.columnId === 0
        onTap: menu.logic.selectFeatured()
    } }
    model: menu.logic.menus
    delegate: Component { MenuTile {
        required property var columnId
        required property string name
        objectName: "menu_" + columnId
        text: name
        selected: columnId === menu.logic.columnId
        onTap: menu.logic.selectChannel(columnId, name)
    } }
}
