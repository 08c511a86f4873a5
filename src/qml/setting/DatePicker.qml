import QtQuick
import Tangliguo.Ui

// Year, month and day wheels of the date picker. Months and days past the latest date, and days the month
// lacks, are dimmed: the picker host pulls a move onto them back.
Row {
    id: root
    spacing: 12

    function sync() {
        years.moveTo(PickerHost.year - PickerHost.firstYear)
        months.moveTo(PickerHost.month - 1)
        days.moveTo(PickerHost.day - 1)
    }
    // After the wheels have their rows.
    Component.onCompleted: Qt.callLater(root.sync)

    Connections {
        target: PickerHost
        function onDateChanged() { root.sync() }
    }

    Wheel {
        id: years
        objectName: "yearWheel"
        model: PickerHost.yearCount
        delegate: WheelItem { label: (PickerHost.firstYear + index) + "年" }
        onPicked: index => PickerHost.setDate(PickerHost.firstYear + index, PickerHost.month, PickerHost.day)
    }
    Wheel {
        id: months
        objectName: "monthWheel"
        model: 12
        delegate: WheelItem { label: (index + 1) + "月"; pickable: index < PickerHost.monthCount }
        onPicked: index => PickerHost.setDate(PickerHost.year, index + 1, PickerHost.day)
    }
    Wheel {
        id: days
        objectName: "dayWheel"
        model: 31
        delegate: WheelItem { label: (index + 1) + "日"; pickable: index < PickerHost.dayCount }
        onPicked: index => PickerHost.setDate(PickerHost.year, PickerHost.month, index + 1)
    }
}
