/*
 * Runs the user's session: login by SMS code, token renewal, the user record and the state of the
 * login dialog. A tap on the code button leads through the captcha to the SMS request and the
 * countdown; a tap on login leads to new tokens, then the user record, then the signals that make
 * pages redraw. Login and logout both advance the session counter. Token renewal and record
 * loading copy it before they wait and compare it afterwards, which is how they drop answers meant
 * for an earlier session.
 */
#include "UserHelper.h"

#include <qcoro/qcorosignal.h>

#include <QPointer>
#include <QQmlEngine>

#include "ApiUserService.h"
#include "BlockPuzzleCaptchaPage.h"
#include "Config.h"
#include "DateUtil.h"
#include "DialogHost.h"
#include "DialogUtils.h"
#include "MarkCacheFileUtils.h"
#include "Router.h"
#include "ToastUtil.h"
#include "WebUtils.h"

namespace {
// An absent text and an empty one both count as missing.
bool isNotEmpty(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

const QString kSmsButtonIdle = QStringLiteral("获取验证码   ");
const int kSmsTicks = 59;
}  // namespace

UserHelper::UserHelper(QObject* parent) : LocalInfoHelper(parent) {
    // The login and vip properties notify through loginStateChanged, so a changed user record has
    // to be passed on as that signal.
    connect(this, &AppBase::userInfoChanged, this, &UserHelper::loginStateChanged);
    // With the login dialog at depth 2, a captcha above it makes 3. Closing the captcha returns to
    // 2 and keeps the mark; closing the login dialog gives 1, which clears it.
    connect(&DialogHost::instance(), &DialogHost::depthChanged, this, [this] {
        if (DialogHost::instance().depth() < _loginDialogDepth) _loginDialogDepth = 0;
    });
}

bool UserHelper::isLogin() const {
    // Only the token's presence counts; one past its expiry time still reads as signed in.
    return isNotEmpty(localInfo.token);
}

// Formatting and parsing with a pattern that has no milliseconds drops them: 12:00:05.900 becomes
// 12:00:05.
QDateTime UserHelper::wholeSecondLocal(qint64 msecs) {
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return QDateTime::fromString(DateUtil::int2TimeStr(msecs, pattern), pattern);
}

bool UserHelper::isTokenExpired() const {
    // Without an expiry time, or with either token missing, there is nothing to judge or renew, so
    // the answer is "not expired".
    if (!localInfo.expireTime || !isNotEmpty(localInfo.refreshToken) || !isNotEmpty(localInfo.token))
        return false;
    return wholeSecondLocal(*localInfo.expireTime) < now();
}

bool UserHelper::isVip() const {
    if (!userInfo().vipExpireDate) return false;
    // Strictly later: VIP has already ended at the exact second of expiry.
    return wholeSecondLocal(*userInfo().vipExpireDate) > now();
}

bool UserHelper::isCoinEnough(qint64 price) const {
    return _coinBalance >= price;
}

void UserHelper::refreshToken() {
    // Single flight: a burst of rejected calls must not spend a rotating refresh token twice. A refresh left
    // over from a session that has ended does not hold up the current one.
    if (_refreshing && _refreshSession == _session) return;
    // The task is not awaited. A QCoro task starts at once and runs on by itself, so _refreshing
    // is already set when this call returns and a second caller is turned away.
    _refreshToken();
}

void UserHelper::onTokenInvalid(const std::optional<QString>& rejectedToken) {
    if (!isNotEmpty(localInfo.refreshToken)) return;
    if (rejectedToken != localInfo.token) return;
    refreshToken();
}

QCoro::Task<> UserHelper::refreshFinished() {
    // Relies on _refreshing being cleared before refreshDone is emitted; a waiter that resumes and
    // asks again then returns at once.
    if (_refreshing) co_await qCoro(this, &UserHelper::refreshDone);
}

QCoro::Task<> UserHelper::_refreshToken() {
    const quint64 session = _session;
    _refreshing = true;
    _refreshSession = session;
    // Kept to compare after the wait, when localInfo may already hold a different refresh token.
    const QString sent = localInfo.refreshToken.value_or(QString());
    const auto result = co_await ApiUserService::instance().refreshToken(sent);
    // A refresh of the next session may have started meanwhile; that one's flag and waiters are its own.
    const bool tracked = _refreshSession == session;
    if (tracked) _refreshing = false;
    if (session != _session) {
        // Signed out or signed in anew meanwhile: the answer belongs to a session that is gone.
        if (tracked) emit refreshDone();
        co_return;
    }
    bool loadUser = false;
    result.yes([&](const LoginEntity& answer) {
        if (!answer.data) return;
        localInfo.token = answer.data->accessToken;
        localInfo.expireTime = answer.data->expireTime;
        localInfo.refreshToken = answer.data->refreshToken;
        updateLocalInfoCache();
        loadUser = true;
    });
    bool refused = false;
    result.no([&](const NetException& error) {
        // Another login may have replaced the token meanwhile; only the one this refresh spent is void.
        if (localInfo.refreshToken != sent) return;
        // Only a refusal leads to logout below. After another kind of failure the access token
        // stays, so isLogin() does not change.
        refused = error.isRefusal();
        localInfo.refreshToken.reset();
        updateLocalInfoCache();
    });
    // Emitted once the tokens are stored or dropped, so waiters see the outcome.
    emit refreshDone();
    if (refused) {
        // The server will not renew this session: keeping its token would make every signed-in action fail
        // while the avatar still shows.
        logout();
        // showLoginDialog() empties both boxes, so reopening it over an open login dialog would
        // wipe what the user has typed.
        if (_loginDialogDepth == 0) showLoginDialog();
    }
    if (loadUser) co_await getUserInfo(false);
}

QCoro::Task<> UserHelper::getUserInfo(bool isVideoLock) {
    const quint64 session = _session;
    const auto result = co_await ApiUserService::instance().getUserInfo();
    // The record of a session that ended meanwhile must not come back after it.
    if (session != _session) co_return;
    result.yes([&](const UserInfoEntity& answer) {
        if (!answer.data) return;
        applyUserRecord(*answer.data);
        updateLoginStateView(isVideoLock);
    });
}

// A missing coin quantity or expiry becomes 0, and a missing account id empties the tracking id,
// so nothing of an earlier record lingers in these values.
void UserHelper::applyUserRecord(const UserInfoData& data) {
    setUserInfo(data);
    setCoinBalance(data.coinQty.value_or(0));
    setVipExpiry(data.vipExpireDate.value_or(0));
    MarkCacheFileUtils::instance().userId = data.accountId ? QString::number(*data.accountId) : QString();
}

void UserHelper::updateLoginStateView(bool isVideoLock) {
    emit loginStateChanged();
    emit loginStateViewUpdate(isVideoLock);
}

void UserHelper::logout() {
    // Advanced first, so a refresh or user record still on its way is recognised as outdated when
    // it arrives.
    ++_session;
    localInfo = LocalInfoEntity{};
    setUserInfo(UserInfoData{});
    // Reports from now on are no longer the previous user's.
    MarkCacheFileUtils::instance().userId.clear();
    Router::instance().replace(QStringLiteral("/home"));
    updateLocalInfoCache();
    updateLoginStateView(false);
}

// The helper may be destroyed during the request, hence the QPointer check before any member is
// used again.
QCoro::Task<bool> UserHelper::delUser() {
    QPointer<UserHelper> self(this);
    const auto result = co_await ApiUserService::instance().delUser();
    if (!self) co_return false;
    if (result.hasError) {
        ToastUtil::showToast(result.error->toString());
        co_return false;
    }
    // An absent flag counts as a failure, just like false.
    if (result.data.data != true) {
        ToastUtil::showToast(result.data.msg.value_or(QString()).isEmpty() ? QStringLiteral("注销失败")
                                                                           : *result.data.msg);
        co_return false;
    }
    ToastUtil::showToast(QStringLiteral("注销成功"));
    logout();
    co_return true;
}

void UserHelper::setPhoneController(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        // Compares with the ASCII digits, so "12-34 a5" becomes "12345" and full-width digits are
        // dropped.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    }
    if (_phoneController == digits) return;
    _phoneController = digits;
    emit phoneControllerChanged();
}

void UserHelper::setCodeController(const QString& text) {
    if (_codeController == text) return;
    _codeController = text;
    emit codeControllerChanged();
}

void UserHelper::showLoginDialog() {
    setPhoneController({});
    setCodeController({});
    DialogUtils::showCommonDialog(DialogHost::Dialog::Login);
    // Read after opening, so that the depth includes the login dialog itself.
    _loginDialogDepth = DialogHost::instance().depth();
}

void UserHelper::tapSmsButton() {
    if (_phoneController.isEmpty()) {
        ToastUtil::showToast(QStringLiteral("请先输入手机号"));
        return;
    }
    // Taps during the countdown do nothing.
    if (!_smsEnabled) return;
    loadingBlockPuzzle(_phoneController);
}

void UserHelper::tapLoginButton(bool agreed) {
    if (_phoneController.isEmpty()) {
        ToastUtil::showToast(QStringLiteral("请输入手机号"));
        return;
    }
    if (_codeController.isEmpty()) {
        ToastUtil::showToast(QStringLiteral("请输入验证码"));
        return;
    }
    if (!agreed) {
        ToastUtil::showToast(QStringLiteral("请先同意用户协议和隐私协议"));
        return;
    }
    loginSms(_codeController, _phoneController);
}

// A title other than the two known ones opens nothing.
void UserHelper::openAgreement(const QString& title) {
    const Config& config = Config::instance();
    if (title == QStringLiteral("用户协议")) {
        WebUtils::openUrl(title, config.staticHost + QStringLiteral("/static/user_terms.html"));
    } else if (title == QStringLiteral("隐私协议")) {
        WebUtils::openUrl(title, config.agreementsHost + QStringLiteral("/user_privacy_1.0.3.html"));
    }
}

// The number is captured by value: the code goes to the number the captcha was opened for, even if
// the box is edited meanwhile.
void UserHelper::loadingBlockPuzzle(QString mobile) {
    QPointer<UserHelper> self(this);
    auto* page = new BlockPuzzleCaptchaPage(
        [self, mobile](QString verification) {
            if (!self) return;
            self->captchaVerification = verification;
            self->sendSmsCode(mobile);
        },
        [] {});
    // The view releases the page when its dialog is gone.
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    connect(page, &BlockPuzzleCaptchaPage::closeRequested, &DialogHost::instance(), &DialogHost::close);
    page->loadCaptcha();
    DialogUtils::showCommonDialog(DialogHost::Dialog::Captcha,
                                  {{QStringLiteral("page"), QVariant::fromValue(page)}}, false);
}

// Taken by value because a coroutine's reference parameter could dangle once the caller has
// returned.
QCoro::Task<> UserHelper::sendSmsCode(QString mobile) {
    QPointer<UserHelper> self(this);
    const auto result = co_await ApiUserService::instance().sendSmsCode(mobile);
    if (!self) co_return;
    result.yes([&](const QJsonValue&) {
        ToastUtil::showToast(QStringLiteral("发送成功"));
        self->startTimer();
    });
    result.no(ToastUtil::showError);
}

void UserHelper::startTimer() {
    // Locks the button at once; its text changes only with the first tick.
    setSms(_smsButtonText, false);
    // Ends a countdown still running, so that two timers do not write to the same button. Deleting
    // a null pointer is harmless.
    delete smsTimer;
    smsTimer = new QTimer(this);
    smsTimer->setInterval(smsTickInterval);
    // The count lives in the lambda and starts at 0 for each timer. Tick 1 shows 58, tick 58 shows
    // 1, and tick 59 enables the button again.
    connect(smsTimer, &QTimer::timeout, this, [this, ticks = 0]() mutable {
        ++ticks;
        if (ticks < kSmsTicks) {
            setSms(QString::number(kSmsTicks - ticks) + QStringLiteral("s后重新发送   "), false);
            return;
        }
        // The timer is still emitting here, so its deletion is deferred; clearing the pointer
        // keeps startTimer() from deleting it a second time.
        smsTimer->deleteLater();
        smsTimer = nullptr;
        setSms(kSmsButtonIdle, true);
    });
    smsTimer->start();
}

QCoro::Task<> UserHelper::loginSms(QString code, QString mobile) {
    QPointer<UserHelper> self(this);
    const auto result = co_await ApiUserService::instance().loginSms(captchaVerification, code, mobile);
    if (!self) co_return;
    bool signedIn = false;
    result.yes([&](const LoginEntity& answer) {
        if (!answer.data) return;
        DialogHost& dialogs = DialogHost::instance();
        // Closes only when the login dialog is on top; with another dialog above it, close() would
        // hit the wrong one.
        if (_loginDialogDepth > 0 && dialogs.depth() == _loginDialogDepth) dialogs.close();
        ++_session;
        localInfo.token = answer.data->accessToken;
        localInfo.expireTime = answer.data->expireTime;
        localInfo.refreshToken = answer.data->refreshToken;
        updateLocalInfoCache();
        setPhoneController({});
        setCodeController({});
        signedIn = true;
    });
    result.no(ToastUtil::showError);
    if (signedIn) co_await getUserInfo(false);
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

// Text and state change together before the one signal both properties share, so bindings do not
// see a mismatched pair.
void UserHelper::setSms(const QString& buttonText, bool enabled) {
    _smsButtonText = buttonText;
    _smsEnabled = enabled;
    emit smsChanged();
}
