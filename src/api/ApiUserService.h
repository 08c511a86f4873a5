/*
 * Declares the account requests, which hold no session of their own: a login or refresh yields a
 * LoginEntity and nothing in this class remembers it. Calls are independent tasks, so a sequence
 * such as code, then login, then user record is up to the caller to await in turn.
 */
#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

#include "CoinDetailEntity.h"
#include "CoinHistoryEntity.h"
#include "CommonEntity.h"
#include "ExtResult.h"
#include "LoginEntity.h"
#include "PlayletContentInfoEntity.h"
#include "ServiceWeChatEntity.h"
#include "Transport.h"
#include "UserInfoEntity.h"
#include "VipRecordListEntity.h"

// Login, the SMS code, the user record, history, favourites, records, token refresh, account deletion and
// customer service.
class ApiUserService {
public:
    static ApiUserService& instance();

    // Untyped: the decoded envelope.
    QCoro::Task<ExtResult<QJsonValue>> sendSmsCode(QString mobile);
    // The captcha result is optional and is placed first; a login without it is still sent.
    QCoro::Task<ExtResult<LoginEntity>> loginSms(std::optional<QString> captchaVerification, QString code,
                                                 QString mobile);
    // The token has to be passed in, as the class has no field to read it from.
    QCoro::Task<ExtResult<LoginEntity>> refreshToken(std::optional<QString> refreshToken);
    QCoro::Task<ExtResult<UserInfoEntity>> getUserInfo();
    // Parameters are in alphabetical order, not in the order of the body; match them by name when
    // adding one.
    QCoro::Task<ExtResult<CommonBoolEntity>> updateUserInfo(
        std::optional<qint64> areaId, std::optional<QString> avatar, std::optional<qint64> birthday,
        std::optional<QString> detailAddress, std::optional<QString> nickname, std::optional<qint64> sex);
    QCoro::Task<ExtResult<CommonBoolEntity>> delUser();
    // Dates as "yyyy-MM-dd".
    QCoro::Task<ExtResult<PlayletContentInfoEntity>> fetchPlayletHistory(QString endDate, int page, int size,
                                                                         QString startDate);
    // Clears without arguments; a list already on screen has to be refreshed by the caller.
    QCoro::Task<ExtResult<QJsonValue>> delPlayletHistory();
    QCoro::Task<ExtResult<PlayletContentInfoEntity>> fetchPlayletCollection(int page);
    QCoro::Task<ExtResult<QJsonValue>> delPlayletCollection();
    QCoro::Task<ExtResult<CoinHistoryEntity>> fetchCoinHistory(int pageNo);
    QCoro::Task<ExtResult<VipRecordListEntity>> fetchVipHistory(int pageNo);
    QCoro::Task<ExtResult<CoinDetailEntity>> fetchCoinDetail(int pageNo);
    QCoro::Task<ExtResult<ServiceWeChatEntity>> fetchServiceWeChat();

private:
    ApiUserService() = default;
};
