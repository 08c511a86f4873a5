#include "ToastUtil.h"

#include <QQmlEngine>

ToastUtil& ToastUtil::instance() {
    static ToastUtil toast;
    return toast;
}

ToastUtil* ToastUtil::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void ToastUtil::showToast(const QString& text) {
    if (!text.isEmpty()) emit instance().toastRequested(text);
}

void ToastUtil::showError(const NetException& error) {
    showToast(error.toString());
}
