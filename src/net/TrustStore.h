#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

// The certificate authorities every part that fetches trusts: the system's, plus those of one PEM file
// (--ca-certificates) for company proxies and test set-ups. Verification itself is never switched off.
class TrustStore {
public:
    // Reads the authorities of `path` and trusts them, besides the system's, in every connection made from
    // now on (Qt's default TLS configuration). The reason when the file cannot be used; nothing changes then.
    static QString addAuthorities(const QString& path);

    // The authorities added, none by default.
    static const QList<QSslCertificate>& added();

    // A PEM file of the system's and the added authorities for the player's TLS layer, which reads one file
    // in place of the system store; empty when none were added (it reads the system store then).
    static QString bundleFile();

    // Whether a chain another TLS stack refused (the web view's) is still good because an added authority
    // signed it: it verifies for `host` against the system's and the added authorities, and an added
    // authority is in it or issued its last certificate.
    static bool acceptsThroughAdded(const QList<QSslCertificate>& chain, const QString& host);
};
