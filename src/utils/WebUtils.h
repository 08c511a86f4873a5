#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>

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

    // Whether an agreement window may show `url`: the scheme, host and port of the agreements host or of the
    // static-resources host, and nothing else.
    Q_INVOKABLE static bool isAllowed(const QUrl& url);
    // Whether the agreement window may take a page whose certificate the web engine refused (`error`, its
    // certificate error): only when an authority added with --ca-certificates vouches for the page's chain
    // and host, and the page is one the window may show. Everything else stays refused.
    Q_INVOKABLE static bool acceptsCertificate(const QVariant& error);
    // The window's size on a screen whose free area (without panels) is `available`.
    static QSize windowSize(const QSize& available);

private:
    // Not default-constructible from outside: QML must take the one instance from create().
    WebUtils() = default;
};
