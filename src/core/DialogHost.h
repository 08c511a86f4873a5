#pragma once

#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <map>
#include <vector>

class QQmlEngine;
class QJSEngine;

// Modal dialogs over the current page, opened by kind. The host in the root view draws each one from the
// dialog table, dims the page and closes the topmost on a click outside when allowed. Dialogs stack: a dialog
// may open another over itself. A change of route closes them all.
class DialogHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
public:
    enum class Dialog {
        Login,
        Captcha,
        Coin,
        Vip,
        UnlockConfirm,
        CoinLock,
        VipLock,
        Report,
        Confirm,
        BreakReminder
    };
    Q_ENUM(Dialog)

    static DialogHost& instance();
    static DialogHost* create(QQmlEngine*, QJSEngine*);

    // The view of each kind; set once at start-up.
    void setDialogs(std::map<Dialog, QUrl> dialogs);

    void show(Dialog kind, QVariantMap properties = {}, bool dismissible = true);
    // "确认提示" with `message`: true on 确定, false on 取消 or any other way the dialog closes.
    QCoro::Task<bool> confirm(QString message);
    // The break reminder saying `message`: true to go on watching, false to rest. It does not close on a
    // click outside: the viewer answers.
    QCoro::Task<bool> askBreak(QString message);

    // Closes the topmost dialog.
    Q_INVOKABLE void close();
    // Closes the topmost dialog when it is of that kind.
    void closeTop(Dialog kind);
    // Closes every open dialog.
    Q_INVOKABLE void closeAll();
    // The buttons of the dialogs that ask (confirm, break reminder): records the answer of the topmost dialog
    // and closes it.
    Q_INVOKABLE void answer(bool accepted);
    // The view reports that the dialog `id` is gone, however it was closed.
    Q_INVOKABLE void closedByView(int id);

    int depth() const { return static_cast<int>(_open.size()); }

signals:
    void opened(int id, DialogHost::Dialog kind, const QUrl& content, const QVariantMap& properties,
                bool dismissible);
    void closeRequested();
    void closeAllRequested();
    void closed(int id);
    void depthChanged();

private:
    struct Open {
        int id;
        Dialog kind;
    };
    // Not default-constructible from outside: QML must take the one instance from create().
    DialogHost();
    int _show(Dialog kind, QVariantMap properties, bool dismissible);
    QCoro::Task<bool> _ask(Dialog kind, QVariantMap properties, bool dismissible);

    std::map<Dialog, QUrl> _dialogs;
    std::vector<Open> _open;
    QHash<int, bool> _answers;
    int _nextId = 1;
};
