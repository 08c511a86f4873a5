#include "PurchaseHelper.h"

#include "ApiPurchaseService.h"

QCoro::Task<> PurchaseHelper::getCoinList() {
    const auto result = co_await ApiPurchaseService::instance().getCoinList();
    result.yes([this](const CoinStoreEntity& answer) {
        if (!answer.data || answer.data->isEmpty()) return;
        coinPackages = *answer.data;
        _selectedCoin = coinPackages.first();
        emit selectionChanged();
    });
}

QCoro::Task<> PurchaseHelper::getVIPList() {
    const auto result = co_await ApiPurchaseService::instance().getVipList();
    result.yes([this](const VipStoreEntity& answer) {
        if (!answer.data || answer.data->isEmpty()) return;
        vipPackages = *answer.data;
        _selectedVip = vipPackages.first();
        emit selectionChanged();
    });
}
