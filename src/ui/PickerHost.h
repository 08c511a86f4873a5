#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QObject>
#include <functional>
#include <optional>

#include "AreaListModel.h"
#include "PickerUtil.h"

class QQmlEngine;
class QJSEngine;

// The one open picker over the window. A page opens the date or the area picker with its starting value and
// the action that takes the choice; the picker layer draws the wheels, reports their moves, and confirms or
// cancels. The host keeps the wheels valid: a move to a day the month lacks, or to a future date, is pulled
// back, and a new province or city brings its own cities and districts.
class PickerHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Kind kind READ kind NOTIFY kindChanged)
    Q_PROPERTY(int firstYear READ firstYear CONSTANT)
    Q_PROPERTY(int yearCount READ yearCount NOTIFY dateChanged)
    Q_PROPERTY(int year READ year NOTIFY dateChanged)
    Q_PROPERTY(int month READ month NOTIFY dateChanged)
    Q_PROPERTY(int day READ day NOTIFY dateChanged)
    Q_PROPERTY(int monthCount READ monthCount NOTIFY dateChanged)
    Q_PROPERTY(int dayCount READ dayCount NOTIFY dateChanged)
    Q_PROPERTY(AreaListModel* provinces READ provinces CONSTANT)
    Q_PROPERTY(AreaListModel* cities READ cities CONSTANT)
    Q_PROPERTY(AreaListModel* districts READ districts CONSTANT)
    Q_PROPERTY(int provinceIndex READ provinceIndex NOTIFY areaChanged)
    Q_PROPERTY(int cityIndex READ cityIndex NOTIFY areaChanged)
    Q_PROPERTY(int districtIndex READ districtIndex NOTIFY areaChanged)
public:
    enum class Kind { None, Date, Area };
    Q_ENUM(Kind)

    static PickerHost& instance();
    static PickerHost* create(QQmlEngine*, QJSEngine*);

    // A picker already open is cancelled first.
    void openDate(QDate start, std::function<void(QDate)> onConfirm);
    void openArea(std::optional<qint64> districtCode, std::function<void(AreaPick)> onConfirm);

    // The wheels moved.
    Q_INVOKABLE void setDate(int year, int month, int day);
    Q_INVOKABLE void setArea(int province, int city, int district);
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

    Kind kind() const { return _kind; }
    int firstYear() const { return PickerUtil::firstYear; }
    int yearCount() const { return _latest.year() - PickerUtil::firstYear + 1; }
    int year() const { return _date.year(); }
    int month() const { return _date.month(); }
    int day() const { return _date.day(); }
    int monthCount() const { return PickerUtil::monthCount(_date.year(), _latest); }
    int dayCount() const { return PickerUtil::dayCount(_date.year(), _date.month(), _latest); }
    AreaListModel* provinces() { return &_provinces; }
    AreaListModel* cities() { return &_cities; }
    AreaListModel* districts() { return &_districts; }
    int provinceIndex() const { return _province; }
    int cityIndex() const { return _city; }
    int districtIndex() const { return _district; }

    // The last pickable date; tests replace it.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

signals:
    void kindChanged();
    void dateChanged();
    void areaChanged();

private:
    // Not default-constructible from outside: QML must take the one instance from create().
    PickerHost();
    void _setKind(Kind kind);

    Kind _kind = Kind::None;
    QDate _latest;
    QDate _date{1986, 1, 1};
    std::function<void(QDate)> _onDate;
    AreaListModel _provinces;
    AreaListModel _cities;
    AreaListModel _districts;
    int _province = 0;
    int _city = 0;
    int _district = 0;
    std::function<void(AreaPick)> _onArea;
    // Set while the host itself resets the wheels: the views' own index moves during a reset are ignored.
    bool _resetting = false;
};
