#include "Session.h"

#include <qcoro/qcorosignal.h>

#include <QLoggingCategory>
#include <QPointer>

#include "ApiUserService.h"
#include "DateUtil.h"
#include "LocalInfoUtils.h"
#include "MarkCacheFileUtils.h"
#include "Router.h"
#include "SealKeyStore.h"
#include "ToastUtil.h"

Q_LOGGING_CATEGORY(lcSession, "tangliguo.session")

namespace {
bool isNotEmpty(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}
}  // namespace

Session::Session(QObject* parent) : QObject(parent) {
    connect(this, &Session::userInfoChanged, this, &Session::loginStateChanged);
}

QCoro::Task<bool> Session::initLocalInfo() {
    localInfo = co_await LocalInfoUtils::getLocalInfo();
    co_return true;
}

QCoro::Task<bool> Session::updateLocalInfoCache() {
    const bool signingOut = !localInfo.token && !localInfo.refreshToken;
    const bool stored = co_await LocalInfoUtils::setLocalInfo(localInfo);
    if (stored) co_return true;
    if (signingOut) {
        // The disk still holds the signed-in record: without its key it opens to nothing, so the next start
        // is signed out as the user asked.
        const bool unreadable = co_await SealKeyStore::instance().discard();
        qCWarning(lcSession) << "sign-out not stored;"
                             << (unreadable ? "old record made unreadable" : "old record may still open");
    }
    if (!_toldStoreFailed) {
        _toldStoreFailed = true;
        ToastUtil::showToast(QStringLiteral("无法在本机保存登录状态"));
    }
    co_return false;
}

void Session::setUserInfo(UserInfoData userInfo) {
    _userInfo = std::move(userInfo);
    emit userInfoChanged();
}

bool Session::isLogin() const {
    return isNotEmpty(localInfo.token);
}

QDateTime Session::wholeSecondLocal(qint64 msecs) {
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return QDateTime::fromString(DateUtil::int2TimeStr(msecs, pattern), pattern);
}

bool Session::isTokenExpired() const {
    if (!localInfo.expireTime || !isNotEmpty(localInfo.refreshToken) || !isNotEmpty(localInfo.token))
        return false;
    return wholeSecondLocal(*localInfo.expireTime) < now();
}

void Session::tokenExpired() {
    if (isTokenExpired()) refreshToken();
}

bool Session::isVip() const {
    if (!_userInfo.vipExpireDate) return false;
    return wholeSecondLocal(*_userInfo.vipExpireDate) > now();
}

bool Session::isCoinEnough(qint64 price) const {
    return _coinBalance >= price;
}

void Session::refreshToken() {
    // Single flight: a burst of rejected calls must not spend a rotating refresh token twice. A refresh left
    // over from a session that has ended does not hold up the current one.
    if (_refreshing && _refreshSession == _session) return;
    _refreshToken();
}

void Session::onTokenInvalid(const std::optional<QString>& rejectedToken) {
    if (!isNotEmpty(localInfo.refreshToken)) return;
    if (rejectedToken != localInfo.token) return;
    refreshToken();
}

QCoro::Task<> Session::refreshFinished() {
    if (_refreshing) co_await qCoro(this, &Session::refreshDone);
}

QCoro::Task<> Session::_refreshToken() {
    QPointer<Session> self(this);
    const quint64 session = _session;
    _refreshing = true;
    _refreshSession = session;
    const QString sent = localInfo.refreshToken.value_or(QString());
    const auto result = co_await ApiUserService::instance().refreshToken(sent);
    if (!self) co_return;
    // A refresh of the next session may have started meanwhile; that one's flag and waiters are its own.
    const bool tracked = _refreshSession == session;
    if (tracked) _refreshing = false;
    if (session != _session) {
        // Signed out or signed in anew meanwhile: the answer belongs to a session that is gone.
        if (tracked) emit refreshDone();
        co_return;
    }
    bool loadUser = false;
    bool refused = false;
    result.yes([&](const LoginEntity& answer) {
        if (!answer.data) return;
        localInfo.token = answer.data->accessToken;
        localInfo.expireTime = answer.data->expireTime;
        localInfo.refreshToken = answer.data->refreshToken;
        updateLocalInfoCache();
        loadUser = true;
    });
    result.no([&](const NetException& error) {
        // Another login may have replaced the token meanwhile; only the one this refresh spent is void.
        if (localInfo.refreshToken != sent) return;
        refused = error.isRefusal();
        localInfo.refreshToken.reset();
        updateLocalInfoCache();
    });
    emit refreshDone();
    if (refused) {
        // The server will not renew this session: keeping its token would make every signed-in action fail
        // while the avatar still shows.
        logout();
        emit renewalRefused();
    }
    if (loadUser) co_await getUserInfo(false);
}

void Session::signIn(const LoginData& login) {
    ++_session;
    localInfo.token = login.accessToken;
    localInfo.expireTime = login.expireTime;
    localInfo.refreshToken = login.refreshToken;
    updateLocalInfoCache();
}

QCoro::Task<> Session::getUserInfo(bool isVideoLock) {
    QPointer<Session> self(this);
    const quint64 session = _session;
    const auto result = co_await ApiUserService::instance().getUserInfo();
    // The record of a session that ended meanwhile must not come back after it.
    if (!self || session != _session) co_return;
    result.yes([&](const UserInfoEntity& answer) {
        if (!answer.data) return;
        applyUserRecord(*answer.data);
        updateLoginStateView(isVideoLock);
    });
}

void Session::applyUserRecord(const UserInfoData& data) {
    setUserInfo(data);
    setCoinBalance(data.coinQty.value_or(0));
    setVipExpiry(data.vipExpireDate.value_or(0));
    MarkCacheFileUtils::instance().userId = data.accountId ? QString::number(*data.accountId) : QString();
}

void Session::updateLoginStateView(bool isVideoLock) {
    emit loginStateChanged();
    emit loginStateViewUpdate(isVideoLock);
}

void Session::logout() {
    ++_session;
    localInfo = LocalInfoEntity{};
    setUserInfo(UserInfoData{});
    // Reports from now on are no longer the previous user's.
    MarkCacheFileUtils::instance().userId.clear();
    Router::instance().replace(QStringLiteral("/home"));
    updateLocalInfoCache();
    updateLoginStateView(false);
}

QCoro::Task<bool> Session::delUser() {
    QPointer<Session> self(this);
    const auto result = co_await ApiUserService::instance().delUser();
    if (!self) co_return false;
    bool deleted = false;
    result.yes([&](const CommonBoolEntity& answer) {
        deleted = answer.data == true;
        if (!deleted)
            ToastUtil::showToast(answer.msg.value_or(QString()).isEmpty() ? QStringLiteral("注销失败")
                                                                          : *answer.msg);
    });
    result.no(ToastUtil::showError);
    if (!deleted) co_return false;
    ToastUtil::showToast(QStringLiteral("注销成功"));
    logout();
    co_return true;
}

void Session::setCoinBalance(qint64 value) {
    if (_coinBalance == value) return;
    _coinBalance = value;
    emit coinBalanceChanged();
}

void Session::setVipExpiry(qint64 value) {
    if (_vipExpiry == value) return;
    _vipExpiry = value;
    emit vipExpiryChanged();
}
