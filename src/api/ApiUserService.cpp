/*
 * Maps account, history and record calls to single requests through ApiBase, choosing the verb,
 * the path and the entity that the answer is decoded into. Two file-local helpers shape the
 * arguments: orNull for optional body fields and pageQuery for the record lists. No login state is
 * kept here: tokens that come back in a LoginEntity are just returned, and the caller has to store
 * them and pass them in again.
 */
#include "ApiUserService.h"

#include "ApiBase.h"

namespace {

// Keeps a field's key in the body whether or not it has a value; a held 0 or empty string is sent
// as that value.
template <class T>
OrderedJson orNull(const std::optional<T>& value) {
    return value ? OrderedJson(*value) : OrderedJson();
}

// Used by the coin and VIP lists, whose parameters are pageNo and pageSize; (2, 10) gives
// pageNo=2, pageSize=10. The playlet lists use page and size instead, so this helper does not fit
// them.
QueryParameters pageQuery(int pageNo, int pageSize) {
    return {{"pageNo", QString::number(pageNo)}, {"pageSize", QString::number(pageSize)}};
}

}  // namespace

ApiUserService& ApiUserService::instance() {
    static ApiUserService service;
    return service;
}

// Sends the same scene value as loginSms; change the two together.
QCoro::Task<ExtResult<QJsonValue>> ApiUserService::sendSmsCode(QString mobile) {
    return ApiBase<QJsonValue>().post(Config::apiHost("/app-api/user/member/auth/send-sms-code"),
                                      OrderedJson::object({{"mobile", mobile}, {"scene", 1}}));
}

// All three arguments are strings in an order that differs from the body, so a mix-up of code and
// mobile compiles unnoticed.
QCoro::Task<ExtResult<LoginEntity>> ApiUserService::loginSms(std::optional<QString> captchaVerification,
                                                             QString code, QString mobile) {
    return ApiBase<LoginEntity>().post(
        Config::apiHost("/app-api/user/member/auth/sms-login"),
        OrderedJson::object({{"mobile", mobile},
                             {"scene", 1},
                             {"code", code},
                             {"captchaVerification", orNull(captchaVerification)}}));
}

// Inside the body, refreshToken is the parameter, which hides the method of the same name. An
// absent token does not stop the request.
QCoro::Task<ExtResult<LoginEntity>> ApiUserService::refreshToken(std::optional<QString> refreshToken) {
    return ApiBase<LoginEntity>().post(Config::apiHost("/app-api/user/member/auth/refresh-token"),
                                       OrderedJson::object({{"refreshToken", orNull(refreshToken)}}));
}

QCoro::Task<ExtResult<UserInfoEntity>> ApiUserService::getUserInfo() {
    return ApiBase<UserInfoEntity>().get(Config::apiHost("/app-api/user/member/get"));
}

// All six keys are sent on each update, so an absent argument is not the same as leaving its field
// out. To change the nickname alone, a caller still sends the other five, either with their
// current values or as absent. Note that areaId, birthday and sex share one type and can be
// swapped silently.
QCoro::Task<ExtResult<CommonBoolEntity>> ApiUserService::updateUserInfo(
    std::optional<qint64> areaId, std::optional<QString> avatar, std::optional<qint64> birthday,
    std::optional<QString> detailAddress, std::optional<QString> nickname, std::optional<qint64> sex) {
    return ApiBase<CommonBoolEntity>().put(Config::apiHost("/app-api/user/member/update"),
                                           OrderedJson::object({{"nickname", orNull(nickname)},
                                                                {"avatar", orNull(avatar)},
                                                                {"sex", orNull(sex)},
                                                                {"birthday", orNull(birthday)},
                                                                {"areaId", orNull(areaId)},
                                                                {"detailAddress", orNull(detailAddress)}}));
}

// Takes no id and asks for no confirmation; the caller must have obtained it before this point.
QCoro::Task<ExtResult<CommonBoolEntity>> ApiUserService::delUser() {
    return ApiBase<CommonBoolEntity>().del(Config::apiHost("/app-api/user/member/"));
}

// The end date comes first and the start date last, both as strings. For the first week of a month
// that means ("2024-05-07", 1, 18, "2024-05-01"). The order of the two dates is not checked.
QCoro::Task<ExtResult<PlayletContentInfoEntity>> ApiUserService::fetchPlayletHistory(QString endDate,
                                                                                     int page, int size,
                                                                                     QString startDate) {
    return ApiBase<PlayletContentInfoEntity>().get(
        Config::apiHost("/app-api/business/action/view/getPlayletList"), {{"page", QString::number(page)},
                                                                          {"size", QString::number(size)},
                                                                          {"startDate", startDate},
                                                                          {"endDate", endDate}});
}

// Posts without a body and takes no ids, so it cannot be used to remove a single entry.
QCoro::Task<ExtResult<QJsonValue>> ApiUserService::delPlayletHistory() {
    return ApiBase<QJsonValue>().post(Config::apiHost("/app-api/business/action/view/delUserAll"));
}

// The page size is fixed at 18 here, while fetchPlayletHistory leaves it to the caller.
QCoro::Task<ExtResult<PlayletContentInfoEntity>> ApiUserService::fetchPlayletCollection(int page) {
    return ApiBase<PlayletContentInfoEntity>().get(
        Config::apiHost("/app-api/business/action/collect/getPlayletList"),
        {{"page", QString::number(page)}, {"size", "18"}});
}

QCoro::Task<ExtResult<QJsonValue>> ApiUserService::delPlayletCollection() {
    return ApiBase<QJsonValue>().post(Config::apiHost("/app-api/business/action/collect/delUserAll"));
}

QCoro::Task<ExtResult<CoinHistoryEntity>> ApiUserService::fetchCoinHistory(int pageNo) {
    return ApiBase<CoinHistoryEntity>().get(Config::apiHost("/app-api/business/store/coin/page/user"),
                                            pageQuery(pageNo, 10));
}

QCoro::Task<ExtResult<VipRecordListEntity>> ApiUserService::fetchVipHistory(int pageNo) {
    return ApiBase<VipRecordListEntity>().get(
        Config::apiHost("/app-api/business/store/vip/page/user-purchasing"), pageQuery(pageNo, 10));
}

// Asks for 18 rows a page, whereas the coin and VIP histories ask for 10; code that detects the
// last page by a short answer must use the matching number.
QCoro::Task<ExtResult<CoinDetailEntity>> ApiUserService::fetchCoinDetail(int pageNo) {
    return ApiBase<CoinDetailEntity>().get(Config::apiHost("/app-api/business/store/coin/order/trade-page"),
                                           pageQuery(pageNo, 18));
}

QCoro::Task<ExtResult<ServiceWeChatEntity>> ApiUserService::fetchServiceWeChat() {
    return ApiBase<ServiceWeChatEntity>().get(Config::apiHost("/app-api/business/setting/wx"));
}
