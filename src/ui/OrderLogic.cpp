/*
 * Switches between the purchase tabs and hands out their controllers, registered under routeId,
 * which must be set before either is requested.
 */
#include "OrderLogic.h"

#include "MineLogic.h"

void OrderLogic::setCurrentTab(int index) {
    if (index == _currentTab || index < 0 || index >= _tabs.size()) return;
    _currentTab = index;
    emit currentTabChanged();
}

CoinRecordLogic* OrderLogic::coinRecordLogic() {
    return MineLogic::subLogic<CoinRecordLogic>(routeId);
}

VipRecordLogic* OrderLogic::vipRecordLogic() {
    return MineLogic::subLogic<VipRecordLogic>(routeId);
}
