#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QUrl>
#include <QVariantMap>

class QQmlEngine;
class QJSEngine;

// Modal dialogs over the current page. C++ opens a dialog with its content component and the properties it
// needs; the host in the root view draws it, dims the page and closes it on a click outside when allowed.
// Dialogs stack: a dialog may open another over itself.
class DialogHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
public:
    static DialogHost& instance();
    static DialogHost* create(QQmlEngine*, QJSEngine*);

    void show(const QUrl& content, const QVariantMap& properties = {}, bool dismissible = true);
    // Closes the topmost dialog.
    Q_INVOKABLE void close();
    // The view reports a dialog it closed itself (a click outside).
    Q_INVOKABLE void closedByView();

    int depth() const { return _depth; }

signals:
    void opened(const QUrl& content, const QVariantMap& properties, bool dismissible);
    void closeRequested();
    void closed();
    void depthChanged();

private:
    // Not default-constructible from outside: QML must take the one instance from create().
    DialogHost() = default;
    int _depth = 0;
};
