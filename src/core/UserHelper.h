#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QTimer>
#include <functional>

#include "LocalInfoHelper.h"

// Who is in front of the client: signed in, VIP, enough coins; keeps the token fresh and the user record
// loaded, and tells the open pages when the login state changed.
class UserHelper : public LocalInfoHelper {
    Q_OBJECT
    Q_PROPERTY(QString smsButtonText READ smsButtonText NOTIFY smsChanged)
    Q_PROPERTY(bool smsEnabled READ smsEnabled NOTIFY smsChanged)
    Q_PROPERTY(qint64 coinBalance READ coinBalance NOTIFY coinBalanceChanged)
    Q_PROPERTY(qint64 vipExpiry READ vipExpiry NOTIFY vipExpiryChanged)
    Q_PROPERTY(bool login READ isLogin NOTIFY loginStateChanged)
    Q_PROPERTY(bool vip READ isVip NOTIFY loginStateChanged)
    Q_PROPERTY(
        QString phoneController READ phoneController WRITE setPhoneController NOTIFY phoneControllerChanged)
    Q_PROPERTY(
        QString codeController READ codeController WRITE setCodeController NOTIFY codeControllerChanged)
public:
    explicit UserHelper(QObject* parent = nullptr);

    Q_INVOKABLE bool isLogin() const;
    Q_INVOKABLE bool isVip() const;
    Q_INVOKABLE bool isCoinEnough(qint64 price) const;
    bool isTokenExpired() const;

    // Starts a refresh, or joins the one under way.
    void refreshToken();
    // A call carrying `rejectedToken` was refused: renews the session when it can (a refresh token is kept)
    // and when that token is still the session's; a late refusal of a token renewed since changes nothing.
    void onTokenInvalid(const std::optional<QString>& rejectedToken);
    QCoro::Task<> getUserInfo(bool isVideoLock = false);
    // Takes a user record from the server: the record, the coin balance, the VIP expiry and the tracking id.
    void applyUserRecord(const UserInfoData& data);
    void updateLoginStateView(bool isVideoLock = false);
    Q_INVOKABLE void logout();
    // Empties both boxes and opens the login dialog over the current page. The lock dialogs are
    // PurchaseHelper::showLockDialog.
    Q_INVOKABLE void showLoginDialog();
    // Deletes the account and signs out; a refusal or a failure shows the server's message. True when
    // deleted.
    QCoro::Task<bool> delUser();

    QString smsButtonText() const { return _smsButtonText; }
    bool smsEnabled() const { return _smsEnabled; }
    qint64 coinBalance() const { return _coinBalance; }
    qint64 vipExpiry() const { return _vipExpiry; }

    QString captchaVerification;

    // The login dialog's boxes. The number box keeps digits only, whether typed or pasted.
    QString phoneController() const { return _phoneController; }
    void setPhoneController(const QString& text);
    QString codeController() const { return _codeController; }
    void setCodeController(const QString& text);

    // The get-code button and the "注册/登录" button of the login dialog; the tick lives in the dialog.
    Q_INVOKABLE void tapSmsButton();
    Q_INVOKABLE void tapLoginButton(bool agreed);
    // The agreement links: "用户协议" or "隐私协议", each in its own window.
    Q_INVOKABLE void openAgreement(const QString& title);

    // Opens the captcha over the login dialog; once solved, the code is requested for `mobile`.
    void loadingBlockPuzzle(QString mobile);
    QCoro::Task<> sendSmsCode(QString mobile);
    // The get-code button's countdown; it keeps running after the dialog has closed.
    void startTimer();
    QCoro::Task<> loginSms(QString code, QString mobile);

    QTimer* smsTimer = nullptr;
    // One second; tests shorten it.
    int smsTickInterval = 1000;

    // The clock; tests replace it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // Resolves when the refresh under way (if any) has finished; for tests and callers that must wait.
    QCoro::Task<> refreshFinished();

signals:
    void smsChanged();
    void coinBalanceChanged();
    void vipExpiryChanged();
    void loginStateChanged();
    // The open pages redraw their login-dependent parts; the video page reloads when isVideoLock.
    void loginStateViewUpdate(bool isVideoLock);
    void refreshDone();
    void phoneControllerChanged();
    void codeControllerChanged();

protected:
    void setCoinBalance(qint64 value);
    void setVipExpiry(qint64 value);
    void setSms(const QString& buttonText, bool enabled);

    // A time in milliseconds since the epoch, cut to the whole second in local time.
    static QDateTime wholeSecondLocal(qint64 msecs);

private:
    QCoro::Task<> _refreshToken();

    QString _smsButtonText = QStringLiteral("获取验证码   ");
    bool _smsEnabled = true;
    qint64 _coinBalance = 0;
    qint64 _vipExpiry = 0;
    bool _refreshing = false;
    // Counts sign-ins and sign-outs, so a late answer can tell whether its session is still the current one.
    quint64 _session = 0;
    quint64 _refreshSession = 0;
    QString _phoneController;
    QString _codeController;
    // Where the login dialog sits among the open dialogs, so that a login closes it and nothing else; 0 when
    // it is not open.
    int _loginDialogDepth = 0;
};
