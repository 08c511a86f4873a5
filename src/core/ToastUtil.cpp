#include "ToastUtil.h"

#include <QLoggingCategory>
#include <QQmlEngine>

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
    qCInfo(lcToast).noquote() << "toast:" << text;
    emit instance().toastRequested(text);
}

void ToastUtil::showError(const NetException& error) {
    showToast(error.toString());
}
