#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QTimer>

class Session;

// The SMS login dialog's own controller: the two boxes, the get-code button and its countdown, the captcha
// before a code is sent, and the agreement links. A login starts the session.
class LoginForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppControl")
    Q_PROPERTY(QString smsButtonText READ smsButtonText NOTIFY smsChanged)
    Q_PROPERTY(bool smsEnabled READ smsEnabled NOTIFY smsChanged)
    Q_PROPERTY(
        QString phoneController READ phoneController WRITE setPhoneController NOTIFY phoneControllerChanged)
    Q_PROPERTY(
        QString codeController READ codeController WRITE setCodeController NOTIFY codeControllerChanged)
public:
    LoginForm(Session& session, QObject* parent = nullptr);

    // Empties both boxes and opens the login dialog over the current page.
    Q_INVOKABLE void showLoginDialog();

    // The number box keeps digits only, whether typed or pasted.
    QString phoneController() const { return _phoneController; }
    void setPhoneController(const QString& text);
    QString codeController() const { return _codeController; }
    void setCodeController(const QString& text);

    // The get-code button and the "注册/登录" button; the agreement tick lives in the dialog.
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

    QString smsButtonText() const { return _smsButtonText; }
    bool smsEnabled() const { return _smsEnabled; }

    QString captchaVerification;
    QTimer* smsTimer = nullptr;
    // One second; tests shorten it.
    int smsTickInterval = 1000;

signals:
    void smsChanged();
    void phoneControllerChanged();
    void codeControllerChanged();

private:
    void setSms(const QString& buttonText, bool enabled);

    Session& _session;
    QString _smsButtonText = QStringLiteral("获取验证码   ");
    bool _smsEnabled = true;
    QString _phoneController;
    QString _codeController;
    // Where the login dialog sits among the open dialogs, so that a login closes it and nothing else; 0 when
    // it is not open.
    int _loginDialogDepth = 0;
};
