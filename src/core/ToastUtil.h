#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

#include "NetException.h"

class QQmlEngine;
class QJSEngine;

// Short messages shown above every page. Controllers call the static operations; the overlay in the root
// view shows what they ask for.
class ToastUtil : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static ToastUtil& instance();
    static ToastUtil* create(QQmlEngine*, QJSEngine*);

    // At most maxLines lines and maxCharacters characters are shown.
    static void showToast(const QString& text);
    static constexpr int maxLines = 3;
    static constexpr int maxCharacters = 120;
    // The one way a failed call reaches the user: the error's text form.
    static void showError(const NetException& error);

signals:
    void toastRequested(const QString& text);

private:
    // Not default-constructible from outside: QML must take the one instance from create().
    ToastUtil() = default;
};
