/*
 * Declares the store and payment requests as independent tasks; the class has no fields, so the
 * order of list, purchase, submit and lookup is entirely the caller's to keep.
 */
#pragma once

#include <QString>
#include <optional>

#include "CoinStoreEntity.h"
#include "CommonEntity.h"
#include "ExtResult.h"
#include "OrderEntity.h"
#include "SubmitPayEntity.h"
#include "Transport.h"
#include "VipStoreEntity.h"

// The coin and VIP store, purchases and payment orders.
class ApiPurchaseService {
public:
    static ApiPurchaseService& instance();

    QCoro::Task<ExtResult<CoinStoreEntity>> getCoinList();
    QCoro::Task<ExtResult<VipStoreEntity>> getVipList();
    // Takes the package id alone; no amount or price is passed along.
    QCoro::Task<ExtResult<CommonStringEntity>> purchaseCoin(qint64 coinPackageId);
    QCoro::Task<ExtResult<CommonStringEntity>> purchaseVip(qint64 vipPackageId);
    QCoro::Task<ExtResult<CommonBoolEntity>> purchaseEpisode(std::optional<QString> videoKey);
    QCoro::Task<ExtResult<OrderEntity>> getPayOrder(QString merchantOrderId);
    // An absent id or returnUrl does not stop the submission.
    QCoro::Task<ExtResult<SubmitPayEntity>> submitPayOrder(QString channelCode, std::optional<qint64> id,
                                                           std::optional<QString> returnUrl);

private:
    ApiPurchaseService() = default;
};
