#include "DialogHost.h"

#include <QQmlEngine>

DialogHost& DialogHost::instance() {
    static DialogHost host;
    return host;
}

DialogHost* DialogHost::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void DialogHost::show(const QUrl& content, const QVariantMap& properties, bool dismissible) {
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
