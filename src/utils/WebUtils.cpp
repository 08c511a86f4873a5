#include "WebUtils.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include "Config.h"

Q_LOGGING_CATEGORY(lcWeb, "tangliguo.web")

namespace {
// A separate engine keeps the web engine's QML out of the main window's until an agreement is opened.
QQmlEngine& webEngine() {
    static QQmlEngine* engine = [] {
        auto* made = new QQmlEngine;
        made->addImportPath(QStringLiteral("qrc:/qt/qml"));
        return made;
    }();
    return *engine;
}

QString hostOf(const QString& address) {
    const QUrl url(address);
    return url.port() < 0 ? url.host() : url.host() + QLatin1Char(':') + QString::number(url.port());
}
}  // namespace

WebUtils* WebUtils::create(QQmlEngine*, QJSEngine*) {
    static WebUtils utils;
    QQmlEngine::setObjectOwnership(&utils, QQmlEngine::CppOwnership);
    return &utils;
}

QStringList WebUtils::allowedHosts() {
    const Config& config = Config::instance();
    return {hostOf(config.agreementsHost), hostOf(config.staticHost)};
}

QSize WebUtils::windowSize(const QSize& available) {
    const QSize design(720, 1280);
    if (available.isEmpty()) return design;
    return design.boundedTo(available);
}

void WebUtils::openUrl(const QString& title, const QString& url) {
    QQmlComponent component(&webEngine(),
                            QUrl(QStringLiteral("qrc:/qt/qml/Tangliguo/Web/AgreementWindow.qml")));
    QObject* made = component.createWithInitialProperties({{QStringLiteral("title"), title},
                                                           {QStringLiteral("url"), url},
                                                           {QStringLiteral("allowedHosts"), allowedHosts()}});
    auto* window = qobject_cast<QWindow*>(made);
    if (!window) {
        qCWarning(lcWeb) << "agreement window failed:" << component.errorString();
        delete made;
        return;
    }
    QObject::connect(window, &QWindow::visibleChanged, window, [window](bool visible) {
        if (!visible) window->deleteLater();
    });
    if (const QScreen* screen = window->screen()) window->resize(windowSize(screen->availableSize()));
    window->show();
}
