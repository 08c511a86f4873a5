#pragma once

#include <qcoro/qcorotask.h>

#include <QList>

#include "CoinStoreEntity.h"
#include "UserHelper.h"
#include "VipStoreEntity.h"

// Sells coin and VIP packages: the two package lists and the picked package.
class PurchaseHelper : public UserHelper {
    Q_OBJECT
public:
    using UserHelper::UserHelper;

    QList<CoinStoreData> coinPackages;
    QList<VipStoreData> vipPackages;

    const CoinStoreData& selectedCoin() const { return _selectedCoin; }
    const VipStoreData& selectedVip() const { return _selectedVip; }

    QCoro::Task<> getCoinList();
    QCoro::Task<> getVIPList();

signals:
    void selectionChanged();

protected:
    CoinStoreData _selectedCoin;
    VipStoreData _selectedVip;
};
