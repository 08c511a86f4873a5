#include "DialogHost.h"

#include <QLoggingCategory>
#include <QQmlEngine>

// Off by default; end-to-end tests turn it on to see which dialog a tap opened.
Q_LOGGING_CATEGORY(lcDialog, "tangliguo.dialog", QtWarningMsg)

DialogHost& DialogHost::instance() {
    static DialogHost host;
    return host;
}

DialogHost* DialogHost::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void DialogHost::show(const QUrl& content, const QVariantMap& properties, bool dismissible) {
    qCInfo(lcDialog) << "dialog" << content.fileName();
    ++_depth;
    emit depthChanged();
    emit opened(content, properties, dismissible);
}

void DialogHost::close() {
    if (_depth == 0) return;
    emit closeRequested();
}

void DialogHost::closedByView() {
    if (_depth == 0) return;
    --_depth;
    emit depthChanged();
    emit closed();
}
