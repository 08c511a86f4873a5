/*
 * Runs the single picker, for a date or an area, that can be open at a time. openDate and openArea
 * drop the previous request, set the starting value and then change the kind; setDate and setArea
 * follow the wheels, and confirm or cancel ends it. Only confirm passes the choice to the
 * callback.
 */
#include "PickerHost.h"

#include <QQmlEngine>
#include <algorithm>

PickerHost::PickerHost() : _latest(QDate::currentDate()) {}

PickerHost& PickerHost::instance() {
    static PickerHost host;
    return host;
}

PickerHost* PickerHost::create(QQmlEngine*, QJSEngine*) {
    // The host is a function-local static, so the QML engine must not delete it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void PickerHost::openDate(QDate start, std::function<void(QDate)> onConfirm) {
    cancel();
    // The limit is renewed at each opening, because the host outlives a single picker and setDate
    // clamps against it too.
    _latest = today();
    _date = PickerUtil::clamp(start.year(), start.month(), start.day(), _latest);
    _onDate = std::move(onConfirm);
    emit dateChanged();
    _setKind(Kind::Date);
}

void PickerHost::openArea(std::optional<qint64> districtCode, std::function<void(AreaPick)> onConfirm) {
    cancel();
    const auto& provinces = AreaData::instance().provinces();
    const auto path = districtCode ? AreaData::instance().path(*districtCode) : std::nullopt;
    // While this flag is set setArea returns at once, so a wheel reacting to a model reset cannot
    // overwrite the selection.
    _resetting = true;
    if (_provinces.regions().isEmpty()) _provinces.reset(provinces);
    // No valid index equals -1, so the setArea call below refills cities and districts and emits
    // areaChanged even for the same place as last time.
    _province = -1;
    _resetting = false;
    _onArea = std::move(onConfirm);
    setArea(path ? (*path)[0] : 0, path ? (*path)[1] : 0, path ? (*path)[2] : 0);
    _setKind(Kind::Area);
}

void PickerHost::setDate(int year, int month, int day) {
    const QDate date = PickerUtil::clamp(year, month, day, _latest);
    // A move the clamp pulled back is reported too, so that the wheel returns to the date kept.
    const bool pulledBack = date != QDate(year, month, day);
    if (date == _date && !pulledBack) return;
    _date = date;
    emit dateChanged();
}

void PickerHost::setArea(int province, int city, int district) {
    if (_resetting) return;
    const auto& provinces = _provinces.regions();
    if (provinces.isEmpty()) return;
    province = std::clamp(province, 0, int(provinces.size()) - 1);
    _resetting = true;
    if (province != _province) {
        _cities.reset(provinces[province].children);
        _city = -1;
    }
    // The city index is kept where it fits: moving from city 5 to a province with three cities
    // gives 2. The inner max keeps the upper bound at 0 for an empty list, since std::clamp is
    // undefined when the upper bound is below the lower.
    city = std::clamp(city, 0, std::max(0, int(_cities.regions().size()) - 1));
    if (province != _province || city != _city) {
        _districts.reset(_cities.regions().isEmpty() ? QList<AreaNode>() : _cities.regions()[city].children);
    }
    district = std::clamp(district, 0, std::max(0, int(_districts.regions().size()) - 1));
    _resetting = false;
    if (province == _province && city == _city && district == _district) return;
    _province = province;
    _city = city;
    _district = district;
    emit areaChanged();
}

void PickerHost::confirm() {
    if (_kind == Kind::Date) {
        // The callback is moved out and the picker closed before the call, so a callback that
        // opens another picker does not have it closed again here.
        auto onDate = std::move(_onDate);
        const QDate date = _date;
        _setKind(Kind::None);
        if (onDate) onDate(date);
    } else if (_kind == Kind::Area) {
        auto onArea = std::move(_onArea);
        const auto& cities = _cities.regions();
        const auto& districts = _districts.regions();
        _setKind(Kind::None);
        // With no city or district to name, the picker closes without calling back.
        if (!onArea || _province < 0 || cities.isEmpty() || districts.isEmpty()) return;
        const AreaNode& district = districts[_district];
        onArea(
            AreaPick{_provinces.regions()[_province].name, cities[_city].name, district.name, district.code});
    }
}

void PickerHost::cancel() {
    _onDate = nullptr;
    _onArea = nullptr;
    _setKind(Kind::None);
}

void PickerHost::_setKind(Kind kind) {
    if (_kind == kind) return;
    _kind = kind;
    emit kindChanged();
}
