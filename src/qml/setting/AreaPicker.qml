import QtQuick
import Tangliguo.Ui

// Province, city and district wheels of the area picker; a new province or city brings its own lists.
Row {
    id: root
    spacing: 12

    function sync() {
        provinces.moveTo(PickerHost.provinceIndex)
        cities.moveTo(PickerHost.cityIndex)
        districts.moveTo(PickerHost.districtIndex)
    }
    // After the wheels have their rows.
    Component.onCompleted: Qt.callLater(root.sync)

    Connections {
        target: PickerHost
        function onAreaChanged() { root.sync() }
    }

    Wheel {
        id: provinces
        objectName: "provinceWheel"
        width: 220
        model: PickerHost.provinces
        delegate: WheelItem { required property string name; label: name }
        onPicked: index => PickerHost.setArea(index, 0, 0)
    }
    Wheel {
        id: cities
        objectName: "cityWheel"
        width: 220
        model: PickerHost.cities
        delegate: WheelItem { required property string name; label: name }
        onPicked: index => PickerHost.setArea(PickerHost.provinceIndex, index, 0)
    }
    Wheel {
        id: districts
        objectName: "districtWheel"
        width: 220
        model: PickerHost.districts
        delegate: WheelItem { required property string name; label: name }
        onPicked: index => PickerHost.setArea(PickerHost.provinceIndex, PickerHost.cityIndex, index)
    }
}
