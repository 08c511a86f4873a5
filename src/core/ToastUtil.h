#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

class QQmlEngine;
class QJSEngine;

// Short messages and the loading indicator shown above every page. Controllers call the static
// operations; the overlay in the root view shows what they ask for.
class ToastUtil : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
public:
    static ToastUtil& instance();
    static ToastUtil* create(QQmlEngine*, QJSEngine*);

    // At most maxLines lines and maxCharacters characters are shown.
    static void showToast(const QString& text);
    static constexpr int maxLines = 3;
    static constexpr int maxCharacters = 120;
    static void showLoading();
    static void dismissLoading();

    bool loading() const { return _loading; }

signals:
    void toastRequested(const QString& text);
    void loadingChanged();

private:
    // Not default-constructible from outside: QML must take the one instance from create().
    ToastUtil() = default;
    bool _loading = false;
};
