#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

#include "LocalInfoEntity.h"
#include "LoginEntity.h"
#include "UserInfoEntity.h"

// Who is in front of the client: the stored session record, the signed-in user's record, VIP and coins.
// Keeps the token fresh and the user record loaded, and tells the open pages when the login state changed.
class Session : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppControl")
    Q_PROPERTY(bool login READ isLogin NOTIFY loginStateChanged)
    Q_PROPERTY(bool vip READ isVip NOTIFY loginStateChanged)
    Q_PROPERTY(qint64 coinBalance READ coinBalance NOTIFY coinBalanceChanged)
    Q_PROPERTY(qint64 vipExpiry READ vipExpiry NOTIFY vipExpiryChanged)
    Q_PROPERTY(QString userAvatar READ userAvatar NOTIFY userInfoChanged)
    Q_PROPERTY(QString userNickname READ userNickname NOTIFY userInfoChanged)
public:
    explicit Session(QObject* parent = nullptr);

    LocalInfoEntity localInfo;

    // Loads the stored session record into `localInfo`.
    QCoro::Task<bool> initLocalInfo();
    // Stores `localInfo`. False when the store refused the record: the user is told once per run, and a
    // refused sign-out leaves the old record unreadable.
    QCoro::Task<bool> updateLocalInfoCache();

    const UserInfoData& userInfo() const { return _userInfo; }
    void setUserInfo(UserInfoData userInfo);

    bool isLogin() const;
    bool isVip() const;
    bool isCoinEnough(qint64 price) const;
    bool isTokenExpired() const;
    // At start: renews a stored session whose token has expired.
    void tokenExpired();

    // Starts a refresh, or joins the one under way.
    void refreshToken();
    // A call carrying `rejectedToken` was refused: renews the session when it can (a refresh token is kept)
    // and when that token is still the session's; a late refusal of a token renewed since changes nothing.
    void onTokenInvalid(const std::optional<QString>& rejectedToken);
    // Resolves when the refresh under way (if any) has finished; for tests and callers that must wait.
    QCoro::Task<> refreshFinished();

    // Starts the session of a login answer and stores it.
    void signIn(const LoginData& login);
    QCoro::Task<> getUserInfo(bool isVideoLock = false);
    // Takes a user record from the server: the record, the coin balance, the VIP expiry and the tracking id.
    void applyUserRecord(const UserInfoData& data);
    void updateLoginStateView(bool isVideoLock = false);
    void logout();
    // Deletes the account and signs out; a refusal or a failure shows the server's message. True when
    // deleted.
    QCoro::Task<bool> delUser();

    qint64 coinBalance() const { return _coinBalance; }
    qint64 vipExpiry() const { return _vipExpiry; }
    QString userAvatar() const { return _userInfo.avatar.value_or(QString()); }
    QString userNickname() const { return _userInfo.nickname.value_or(QString()); }

    // The clock; tests replace it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

signals:
    void userInfoChanged();
    void coinBalanceChanged();
    void vipExpiryChanged();
    void loginStateChanged();
    // The open pages redraw their login-dependent parts; the video page reloads when isVideoLock.
    void loginStateViewUpdate(bool isVideoLock);
    void refreshDone();
    // The server will not renew the session: it has ended, and the user is asked to sign in again.
    void renewalRefused();

private:
    QCoro::Task<> _refreshToken();
    void setCoinBalance(qint64 value);
    void setVipExpiry(qint64 value);

    // A time in milliseconds since the epoch, cut to the whole second in local time.
    static QDateTime wholeSecondLocal(qint64 msecs);

    UserInfoData _userInfo;
    qint64 _coinBalance = 0;
    qint64 _vipExpiry = 0;
    bool _refreshing = false;
    // Counts sign-ins and sign-outs, so a late answer can tell whether its session is still the current one.
    quint64 _session = 0;
    quint64 _refreshSession = 0;
    bool _toldStoreFailed = false;
};
