#pragma once

#include <QtQml/qqmlregistration.h>

#include <QStringList>

#include "CoinRecordLogic.h"
#include "Controller.h"
#include "VipRecordLogic.h"

// The purchase records panel: a tab of coin purchases and a tab of VIP purchases. A tab's list is registered,
// and loads, when the tab is first shown; both stay while the user centre is open.
class OrderLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by the user centre")
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
public:
    using Controller::Controller;

    QStringList tabs() const { return _tabs; }
    int currentTab() const { return _currentTab; }
    void setCurrentTab(int index);

    Q_INVOKABLE CoinRecordLogic* coinRecordLogic();
    Q_INVOKABLE VipRecordLogic* vipRecordLogic();

    // The route the tabs' controllers are bound to: the user centre's.
    int routeId = 0;

signals:
    void currentTabChanged();

private:
    const QStringList _tabs = {QStringLiteral("金币购买记录"), QStringLiteral("会员购买记录")};
    int _currentTab = 0;
};
