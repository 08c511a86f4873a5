#include "ToastUtil.h"

#include <QLoggingCategory>
#include <QQmlEngine>
#include <QStringList>

// Off unless the logging rules enable it (end-to-end tests do).
Q_LOGGING_CATEGORY(lcToast, "tangliguo.toast", QtWarningMsg)

ToastUtil& ToastUtil::instance() {
    static ToastUtil toast;
    return toast;
}

ToastUtil* ToastUtil::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void ToastUtil::showToast(const QString& text) {
    if (text.isEmpty()) return;
    // Server messages reach toasts unchecked: a few short lines at most, the rest cut off.
    QStringList lines = text.split(QLatin1Char('\n'));
    const bool tooManyLines = lines.size() > maxLines;
    lines = lines.mid(0, maxLines);
    QString shown = lines.join(QLatin1Char('\n'));
    if (tooManyLines || shown.size() > maxCharacters)
        shown = shown.left(maxCharacters - 1) + QStringLiteral("…");
    qCInfo(lcToast).noquote() << "toast:" << shown;
    emit instance().toastRequested(shown);
}

void ToastUtil::showError(const NetException& error) {
    showToast(error.toString());
}
