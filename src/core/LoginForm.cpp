/*
 * Runs the phone login from the number box to a signed-in session. Tapping for a code opens a
 * captcha; solving it keeps the verification text for the login call and requests the SMS code,
 * and a successful request starts the resend countdown. A successful login closes the dialog,
 * starts the session, empties the boxes and then loads the user info. The coroutines hold a
 * guarded pointer, since the form may be destroyed while a reply is awaited.
 */
#include "LoginForm.h"

#include <QPointer>
#include <QQmlEngine>

#include "ApiUserService.h"
#include "BlockPuzzleCaptchaPage.h"
#include "Config.h"
#include "DialogHost.h"
#include "Session.h"
#include "ToastUtil.h"
#include "WebUtils.h"

namespace {
const QString kSmsButtonIdle = QStringLiteral("获取验证码   ");
const int kSmsTicks = 59;
}  // namespace

LoginForm::LoginForm(Session& session, QObject* parent) : QObject(parent), _session(session) {
    connect(&DialogHost::instance(), &DialogHost::depthChanged, this, [this] {
        // Positions count from 1. For a login dialog opened second, a drop in depth from 3 to 2
        // only removes what lay above it, while a drop to 1 means it has gone itself.
        if (DialogHost::instance().depth() < _loginDialogDepth) _loginDialogDepth = 0;
    });
    connect(&session, &Session::renewalRefused, this, [this] {
        // A further refusal while the dialog is open must not stack another one or empty the boxes
        // the user is filling.
        if (_loginDialogDepth == 0) showLoginDialog();
    });
}

void LoginForm::setPhoneController(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    }
    if (_phoneController == digits) return;
    _phoneController = digits;
    emit phoneControllerChanged();
}

void LoginForm::setCodeController(const QString& text) {
    if (_codeController == text) return;
    _codeController = text;
    emit codeControllerChanged();
}

void LoginForm::showLoginDialog() {
    setPhoneController({});
    setCodeController({});
    DialogHost::instance().show(DialogHost::Dialog::Login);
    // Read after show, which has already pushed the dialog, so this is the login dialog's own
    // position.
    _loginDialogDepth = DialogHost::instance().depth();
}

void LoginForm::tapSmsButton() {
    if (_phoneController.isEmpty()) {
        ToastUtil::showToast(QStringLiteral("请先输入手机号"));
        return;
    }
    if (!_smsEnabled) return;
    loadingBlockPuzzle(_phoneController);
}

void LoginForm::tapLoginButton(bool agreed) {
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

void LoginForm::openAgreement(const QString& title) {
    const Config& config = Config::instance();
    if (title == QStringLiteral("用户协议")) {
        WebUtils::openUrl(title, config.staticHost + QStringLiteral("/static/user_terms.html"));
    } else if (title == QStringLiteral("隐私协议")) {
        WebUtils::openUrl(title, config.agreementsHost + QStringLiteral("/user_privacy_1.0.3.html"));
    }
}

void LoginForm::loadingBlockPuzzle(QString mobile) {
    QPointer<LoginForm> self(this);
    auto* page = new BlockPuzzleCaptchaPage(
        [self, mobile](QString verification) {
            // The page is created without this form as its parent, so the captcha may be solved
            // after the form has gone.
            if (!self) return;
            self->captchaVerification = verification;
            self->sendSmsCode(mobile);
        },
        [] {});
    // The view releases the page when its dialog is gone.
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    connect(page, &BlockPuzzleCaptchaPage::closeRequested, &DialogHost::instance(), &DialogHost::close);
    page->loadCaptcha();
    DialogHost::instance().show(DialogHost::Dialog::Captcha,
                                {{QStringLiteral("page"), QVariant::fromValue(page)}}, false);
}

QCoro::Task<> LoginForm::sendSmsCode(QString mobile) {
    QPointer<LoginForm> self(this);
    const auto result = co_await ApiUserService::instance().sendSmsCode(mobile);
    if (!self) co_return;
    result.yes([&](const QJsonValue&) {
        ToastUtil::showToast(QStringLiteral("发送成功"));
        self->startTimer();
    });
    result.no(ToastUtil::showError);
}

void LoginForm::startTimer() {
    setSms(_smsButtonText, false);
    // Removes a countdown still running, so two timers never write to the same button; deleting
    // null does nothing.
    delete smsTimer;
    smsTimer = new QTimer(this);
    smsTimer->setInterval(smsTickInterval);
    // The count lives in the lambda, so a new timer starts from zero: tick 1 shows 58s, tick 58
    // shows 1s and tick 59 restores the button.
    connect(smsTimer, &QTimer::timeout, this, [this, ticks = 0]() mutable {
        ++ticks;
        if (ticks < kSmsTicks) {
            setSms(QString::number(kSmsTicks - ticks) + QStringLiteral("s后重新发送   "), false);
            return;
        }
        // The timer is still emitting timeout, so it is deleted later; clearing the pointer keeps
        // the next startTimer from deleting it twice.
        smsTimer->deleteLater();
        smsTimer = nullptr;
        setSms(kSmsButtonIdle, true);
    });
    smsTimer->start();
}

QCoro::Task<> LoginForm::loginSms(QString code, QString mobile) {
    QPointer<LoginForm> self(this);
    const auto result = co_await ApiUserService::instance().loginSms(captchaVerification, code, mobile);
    if (!self) co_return;
    bool signedIn = false;
    result.yes([&](const LoginEntity& answer) {
        if (!answer.data) return;
        DialogHost& dialogs = DialogHost::instance();
        if (_loginDialogDepth > 0 && dialogs.depth() == _loginDialogDepth) dialogs.close();
        _session.signIn(*answer.data);
        setPhoneController({});
        setCodeController({});
        signedIn = true;
    });
    result.no(ToastUtil::showError);
    // The lambda above is no coroutine and cannot await, so the flag carries its success out to
    // here.
    if (signedIn) co_await _session.getUserInfo(false);
}

void LoginForm::setSms(const QString& buttonText, bool enabled) {
    _smsButtonText = buttonText;
    _smsEnabled = enabled;
    emit smsChanged();
}
