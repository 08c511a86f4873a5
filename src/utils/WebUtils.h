#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

class QQmlEngine;
class QJSEngine;

// Agreement pages in their own web window (720 × 1280, no taller than the screen), loaded with the web engine
// on first use only.
class WebUtils : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static WebUtils* create(QQmlEngine*, QJSEngine*);

    // Returns at once; the window lives until the user closes it.
    Q_INVOKABLE static void openUrl(const QString& title, const QString& url);

    // Hosts (with port) a window may navigate to: the agreements and static hosts.
    static QStringList allowedHosts();
    // The window's size on a screen whose free area (without panels) is `available`.
    static QSize windowSize(const QSize& available);

private:
    // Not default-constructible from outside: QML must take the one instance from create().
    WebUtils() = default;
};
