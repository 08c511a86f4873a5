#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDateTime>
#include <QList>
#include <functional>
#include <optional>

#include "Catalogue.h"
#include "Controller.h"
#include "LoginForm.h"
#include "PurchaseHelper.h"
#include "Session.h"

class QQmlEngine;
class QJSEngine;

// The one controller that lives for the whole run. It owns the parts every page shares (the session, the
// login form, the store and the catalogue) and holds the playback switches and the page-tracking position.
class AppControl : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Session* session READ session CONSTANT)
    Q_PROPERTY(LoginForm* loginForm READ loginForm CONSTANT)
    Q_PROPERTY(PurchaseHelper* store READ store CONSTANT)
    Q_PROPERTY(Catalogue* catalogue READ catalogue CONSTANT)
    Q_PROPERTY(bool continuousPlay READ continuousPlay WRITE setContinuousPlay NOTIFY continuousPlayChanged)
    Q_PROPERTY(bool autoUnlock READ autoUnlock WRITE setAutoUnlock NOTIFY autoUnlockChanged)
public:
    // No default constructor: QML would make a second controller instead of taking this one from create().
    explicit AppControl(QObject* parent);

    // The registered instance, for QML.
    static AppControl* create(QQmlEngine*, QJSEngine*);
    static AppControl* instance();

    Session* session() { return &_session; }
    const Session* session() const { return &_session; }
    LoginForm* loginForm() { return &_loginForm; }
    PurchaseHelper* store() { return &_store; }
    Catalogue* catalogue() { return &_catalogue; }

    // The entry points other parts call by name.
    bool isLogin() const { return _session.isLogin(); }
    bool isVip() const { return _session.isVip(); }
    Q_INVOKABLE void showLoginDialog() { _loginForm.showLoginDialog(); }
    void showLockDialog(int lockType, qint64 price, qint64 remaining,
                        std::function<QCoro::Task<bool>()> onUnlock) {
        _store.showLockDialog(lockType, price, remaining, std::move(onUnlock));
    }
    void historyAdd(const QString& keyword) { _catalogue.historyAdd(keyword); }

    std::optional<QDateTime> startTime;
    QString currentPageId = QStringLiteral("0");
    QString currentPageName = QStringLiteral("home-0");

    bool continuousPlay() const { return _continuousPlay; }
    void setContinuousPlay(bool on);
    bool autoUnlock() const { return _autoUnlock; }
    void setAutoUnlock(bool on);

    void onReady() override;
    void onEnterPage(const QString& pageId, const QString& pageName);

signals:
    void continuousPlayChanged();
    void autoUnlockChanged();

private:
    Session _session;
    LoginForm _loginForm{_session};
    PurchaseHelper _store{_session};
    Catalogue _catalogue;
    bool _continuousPlay = true;
    bool _autoUnlock = false;
};
