/*
 * Keeps the stack of open dialogs while the view does the drawing. Opening pushes an entry and
 * signals the view; closing only asks the view by signal, and the entry leaves the stack when the
 * view reports back through closedByView. Dialogs that ask a question wait in a coroutine for that
 * report, so the answer is stored before the close is requested and collected afterwards.
 */
#include "DialogHost.h"

#include <QtCore/qmetaobject.h>

#include <QCoro/QCoroSignal>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <algorithm>

#include "Router.h"

// Off by default; end-to-end tests turn it on to see which dialog a tap opened.
Q_LOGGING_CATEGORY(lcDialog, "tangliguo.dialog", QtWarningMsg)

DialogHost::DialogHost() {
    // A dialog belongs to the page it was opened over.
    connect(&Router::instance(), &Router::currentChanged, this, &DialogHost::closeAll);
}

DialogHost& DialogHost::instance() {
    static DialogHost host;
    return host;
}

DialogHost* DialogHost::create(QQmlEngine*, QJSEngine*) {
    // The host is a function-local static, so the QML engine must not take ownership and delete
    // it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void DialogHost::setDialogs(std::map<Dialog, QUrl> dialogs) {
    _dialogs = std::move(dialogs);
}

void DialogHost::show(Dialog kind, QVariantMap properties, bool dismissible) {
    _show(kind, std::move(properties), dismissible);
}

int DialogHost::_show(Dialog kind, QVariantMap properties, bool dismissible) {
    const auto found = _dialogs.find(kind);
    const QUrl content = found == _dialogs.end() ? QUrl() : found->second;
    qCInfo(lcDialog) << "dialog" << QMetaEnum::fromType<Dialog>().valueToKey(int(kind));
    const int id = _nextId++;
    // Pushed before the signals go out, so a slot that reads depth already counts the new dialog.
    _open.push_back({id, kind});
    emit depthChanged();
    emit opened(id, kind, content, properties, dismissible);
    return id;
}

QCoro::Task<bool> DialogHost::confirm(QString message) {
    return _ask(Dialog::Confirm, {{QStringLiteral("message"), message}}, true);
}

QCoro::Task<bool> DialogHost::askBreak(QString message) {
    return _ask(Dialog::BreakReminder, {{QStringLiteral("message"), message}}, false);
}

QCoro::Task<bool> DialogHost::_ask(Dialog kind, QVariantMap properties, bool dismissible) {
    const int id = _show(kind, std::move(properties), dismissible);
    while (true) {
        // The signal also fires for other dialogs, such as one stacked above this one; the loop
        // waits on until its own id comes.
        const int closedId = co_await qCoro(this, &DialogHost::closed);
        if (closedId == id) break;
    }
    // Without a stored answer, as after a route change, take returns a default bool, which is
    // false.
    co_return _answers.take(id);
}

void DialogHost::close() {
    if (_open.empty()) return;
    emit closeRequested();
}

void DialogHost::closeTop(Dialog kind) {
    if (_open.empty() || _open.back().kind != kind) return;
    emit closeRequested();
}

void DialogHost::closeAll() {
    if (_open.empty()) return;
    emit closeAllRequested();
}

void DialogHost::answer(bool accepted) {
    if (_open.empty() || (_open.back().kind != Dialog::Confirm && _open.back().kind != Dialog::BreakReminder))
        return;
    _answers.insert(_open.back().id, accepted);
    close();
}

void DialogHost::closedByView(int id) {
    const auto it = std::find_if(_open.begin(), _open.end(), [id](const Open& o) { return o.id == id; });
    if (it == _open.end()) return;
    qCDebug(lcDialog) << "closed" << QMetaEnum::fromType<Dialog>().valueToKey(int(it->kind));
    _open.erase(it);
    emit depthChanged();
    emit closed(id);
}
