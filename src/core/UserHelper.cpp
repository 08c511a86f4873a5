#include "UserHelper.h"

#include <qcoro/qcorosignal.h>

#include "ApiUserService.h"
#include "MarkCacheFileUtils.h"
#include "Router.h"
#include "ToastUtil.h"

namespace {
bool isNotEmpty(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}
}  // namespace

UserHelper::UserHelper(QObject* parent) : LocalInfoHelper(parent) {
    connect(this, &AppBase::userInfoChanged, this, &UserHelper::loginStateChanged);
}

bool UserHelper::isLogin() const {
    return isNotEmpty(localInfo.token);
}

QDateTime UserHelper::wholeSecondLocal(qint64 msecs) {
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return QDateTime::fromString(QDateTime::fromMSecsSinceEpoch(msecs).toString(pattern), pattern);
}

bool UserHelper::isTokenExpired() const {
    if (!localInfo.expireTime || !isNotEmpty(localInfo.refreshToken) || !isNotEmpty(localInfo.token))
        return false;
    return wholeSecondLocal(*localInfo.expireTime) < now();
}

bool UserHelper::isVip() const {
    if (!userInfo().vipExpireDate) return false;
    return wholeSecondLocal(*userInfo().vipExpireDate) > now();
}

bool UserHelper::isCoinEnough(qint64 price) const {
    return _coinBalance >= price;
}

void UserHelper::refreshToken() {
    // Single flight: a burst of rejected calls must not spend a rotating refresh token twice.
    if (_refreshing) return;
    _refreshToken();
}

QCoro::Task<> UserHelper::refreshFinished() {
    if (_refreshing) co_await qCoro(this, &UserHelper::refreshDone);
}

QCoro::Task<> UserHelper::_refreshToken() {
    _refreshing = true;
    const QString sent = localInfo.refreshToken.value_or(QString());
    const auto result = co_await ApiUserService::instance().refreshToken(sent);
    _refreshing = false;
    bool loadUser = false;
    result.yes([&](const LoginEntity& answer) {
        if (!answer.data) return;
        localInfo.token = answer.data->accessToken;
        localInfo.expireTime = answer.data->expireTime;
        localInfo.refreshToken = answer.data->refreshToken;
        updateLocalInfoCache();
        loadUser = true;
    });
    result.no([&](const NetException&) {
        // Another login may have replaced the token meanwhile; only the one this refresh spent is void.
        if (localInfo.refreshToken != sent) return;
        localInfo.refreshToken.reset();
        updateLocalInfoCache();
    });
    emit refreshDone();
    if (loadUser) co_await getUserInfo(false);
}

QCoro::Task<> UserHelper::getUserInfo(bool isVideoLock) {
    const auto result = co_await ApiUserService::instance().getUserInfo();
    result.yes([&](const UserInfoEntity& answer) {
        if (!answer.data) return;
        const UserInfoData& data = *answer.data;
        setUserInfo(data);
        setCoinBalance(data.coinQty.value_or(0));
        setVipExpiry(data.vipExpireDate.value_or(0));
        MarkCacheFileUtils::instance().userId = data.accountId ? QString::number(*data.accountId) : QString();
        updateLoginStateView(isVideoLock);
    });
}

void UserHelper::updateLoginStateView(bool isVideoLock) {
    emit loginStateChanged();
    emit loginStateViewUpdate(isVideoLock);
}

void UserHelper::logout() {
    localInfo = LocalInfoEntity{};
    setUserInfo(UserInfoData{});
    Router::instance().replace(QStringLiteral("/home"));
    updateLocalInfoCache();
    updateLoginStateView(false);
}

void UserHelper::delUser() {
    [](UserHelper* self) -> QCoro::Task<> {
        const auto result = co_await ApiUserService::instance().delUser();
        result.yes([&](const CommonBoolEntity& answer) {
            if (answer.data != true) return;
            ToastUtil::showToast(QStringLiteral("注销成功"));
            self->logout();
        });
    }(this);
}

void UserHelper::setCoinBalance(qint64 value) {
    if (_coinBalance == value) return;
    _coinBalance = value;
    emit coinBalanceChanged();
}

void UserHelper::setVipExpiry(qint64 value) {
    if (_vipExpiry == value) return;
    _vipExpiry = value;
    emit vipExpiryChanged();
}

void UserHelper::setSms(const QString& buttonText, bool enabled) {
    _smsButtonText = buttonText;
    _smsEnabled = enabled;
    emit smsChanged();
}
