#include <QList>
#include <QSslCertificate>
#include <QUrl>
#include <QVariant>
#include <QtWebEngineCore/QWebEngineCertificateError>

// The chain and the address of the web engine's certificate error held in `error` (as the agreement window
// hands it over); false when `error` holds none.
extern "C" Q_DECL_EXPORT bool tlg_certificate_chain(const QVariant& error, QList<QSslCertificate>* chain,
                                                    QUrl* url) {
    if (error.metaType() != QMetaType::fromType<QWebEngineCertificateError>()) return false;
    // Read in place: the type has no default value that a copy out of the variant would need.
    const auto* certificateError = static_cast<const QWebEngineCertificateError*>(error.constData());
    *chain = certificateError->certificateChain();
    *url = certificateError->url();
    return true;
}
