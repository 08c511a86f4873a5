#include "WebUtils.h"

#include <QtGui/private/qopenglcontext_p.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include "Config.h"
#include "HttpAddress.h"
#include "TrustStore.h"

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

// The web view draws through an OpenGL context shared with the windows'. Qt makes it at start only when asked
// before the application exists, which loads the GL driver on every start even where windows draw without
// OpenGL; here it is made on the first agreement instead.
bool ensureShareContext() {
    if (QOpenGLContext::globalShareContext()) return true;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    if (!context->create()) {
        delete context;
        return false;
    }
    qt_gl_set_global_share_context(context);
    return true;
}

using ChainOf = bool (*)(const QVariant& error, QList<QSslCertificate>* chain, QUrl* url);

// The library that reads a web engine certificate error, loaded with the first one; null when missing.
ChainOf chainReader() {
    static QLibrary library;
    static const ChainOf reader = [] {
        const QStringList candidates = {
            QCoreApplication::applicationDirPath() + QStringLiteral("/" TLG_WEBCHAIN_FILE),
#ifdef TLG_WEBCHAIN_BUILD_PATH
            QStringLiteral(TLG_WEBCHAIN_BUILD_PATH),
#endif
        };
        for (const QString& path : candidates) {
            if (!QFileInfo::exists(path)) continue;
            library.setFileName(path);
            if (!library.load()) continue;
            if (auto found = reinterpret_cast<ChainOf>(library.resolve("tlg_certificate_chain")))
                return found;
        }
        qCWarning(lcWeb) << "no certificate reader in" << candidates;
        return ChainOf{nullptr};
    }();
    return reader;
}

int portOf(const QUrl& url) {
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl& url, const QUrl& origin) {
    return url.scheme() == origin.scheme() && url.host() == origin.host() && portOf(url) == portOf(origin);
}
}  // namespace

WebUtils* WebUtils::create(QQmlEngine*, QJSEngine*) {
    static WebUtils utils;
    QQmlEngine::setObjectOwnership(&utils, QQmlEngine::CppOwnership);
    return &utils;
}

bool WebUtils::isAllowed(const QUrl& url) {
    if (!isHttpAddress(url)) return false;
    const Config& config = Config::instance();
    return sameOrigin(url, QUrl(config.agreementsHost)) || sameOrigin(url, QUrl(config.staticHost));
}

bool WebUtils::acceptsCertificate(const QVariant& error) {
    if (TrustStore::added().isEmpty()) return false;
    const ChainOf readChain = chainReader();
    QList<QSslCertificate> chain;
    QUrl url;
    if (!readChain || !readChain(error, &chain, &url)) return false;
    const bool accepted = isAllowed(url) && TrustStore::acceptsThroughAdded(chain, url.host());
    qCInfo(lcWeb) << "certificate of" << url.host()
                  << (accepted ? "taken through an added authority" : "refused");
    return accepted;
}

QSize WebUtils::windowSize(const QSize& available) {
    const QSize design(720, 1280);
    if (available.isEmpty()) return design;
    return design.boundedTo(available);
}

void WebUtils::openUrl(const QString& title, const QString& url) {
    if (!ensureShareContext()) {
        qCWarning(lcWeb) << "agreement window failed: no OpenGL context";
        return;
    }
    QQmlComponent component(&webEngine(),
                            QUrl(QStringLiteral("qrc:/qt/qml/Tangliguo/Web/AgreementWindow.qml")));
    QObject* made = component.createWithInitialProperties(
        {{QStringLiteral("title"), title}, {QStringLiteral("url"), url}});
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
