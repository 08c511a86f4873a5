/*
 * Maps store and payment calls to single requests through ApiBase: lists and the order lookup are
 * GETs, purchases and the order submission are POSTs with JSON bodies. Nothing is carried from one
 * request to the next, so the caller keeps whatever ids a later call needs. Optional arguments go
 * through orNull, which lets their keys stay in the body when the value is absent.
 */
#include "ApiPurchaseService.h"

#include "ApiBase.h"

namespace {

// Absence is what counts, not emptiness: an optional holding 0 or an empty string is converted as
// a value, and only an empty optional gives a default OrderedJson.
template <class T>
OrderedJson orNull(const std::optional<T>& value) {
    return value ? OrderedJson(*value) : OrderedJson();
}

}  // namespace

ApiPurchaseService& ApiPurchaseService::instance() {
    static ApiPurchaseService service;
    return service;
}

QCoro::Task<ExtResult<CoinStoreEntity>> ApiPurchaseService::getCoinList() {
    return ApiBase<CoinStoreEntity>().get(Config::apiHost("/app-api/business/store/coin/list-all"));
}

QCoro::Task<ExtResult<VipStoreEntity>> ApiPurchaseService::getVipList() {
    return ApiBase<VipStoreEntity>().get(Config::apiHost("/app-api/business/store/vip/list-all"));
}

QCoro::Task<ExtResult<CommonStringEntity>> ApiPurchaseService::purchaseCoin(qint64 coinPackageId) {
    return ApiBase<CommonStringEntity>().post(Config::apiHost("/app-api/business/store/coin/purchase"),
                                              OrderedJson::object({{"coinPackageId", coinPackageId}}));
}

QCoro::Task<ExtResult<CommonStringEntity>> ApiPurchaseService::purchaseVip(qint64 vipPackageId) {
    return ApiBase<CommonStringEntity>().post(Config::apiHost("/app-api/business/store/vip/purchase"),
                                              OrderedJson::object({{"vipPackageId", vipPackageId}}));
}

// Without a key the request is still made, with videoKey present in the body.
QCoro::Task<ExtResult<CommonBoolEntity>> ApiPurchaseService::purchaseEpisode(
    std::optional<QString> videoKey) {
    return ApiBase<CommonBoolEntity>().post(Config::apiHost("/app-api/business/store/coin/order/purchase"),
                                            OrderedJson::object({{"videoKey", orNull(videoKey)}}));
}

QCoro::Task<ExtResult<OrderEntity>> ApiPurchaseService::getPayOrder(QString merchantOrderId) {
    return ApiBase<OrderEntity>().get(Config::apiHost("/app-api/pay/order/get-by-merchant-order"),
                                      {{"merchantOrderId", merchantOrderId}});
}

// The display mode and the extras are fixed, both extra properties being explicit nulls. Callers
// control just the channel, the id and the return URL, and the last two may be absent.
QCoro::Task<ExtResult<SubmitPayEntity>> ApiPurchaseService::submitPayOrder(QString channelCode,
                                                                           std::optional<qint64> id,
                                                                           std::optional<QString> returnUrl) {
    return ApiBase<SubmitPayEntity>().post(
        Config::apiHost("/app-api/pay/order/submit"),
        OrderedJson::object(
            {{"id", orNull(id)},
             {"channelCode", channelCode},
             {"returnUrl", orNull(returnUrl)},
             {"displayMode", "qrcode"},
             {"ChannelExtras", OrderedJson::object({{"property1", nullptr}, {"property2", nullptr}})}}));
}
