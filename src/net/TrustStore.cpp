#include "TrustStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QSslError>
#include <QStandardPaths>

namespace {
QList<QSslCertificate>& addedList() {
    static QList<QSslCertificate> list;
    return list;
}

QString& bundlePath() {
    static QString path;
    return path;
}

// Named by its content in the user's cache: a run that ends without cleaning up leaves nothing new behind,
// and a second run with other authorities cannot change the file the first one reads.
QString writeBundle(const QList<QSslCertificate>& authorities) {
    QByteArray pem;
    for (const QSslCertificate& authority : authorities) pem += authority.toPem();
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/tangliguo");
    const QByteArray digest = QCryptographicHash::hash(pem, QCryptographicHash::Sha256).toHex().left(16);
    const QString path =
        folder + QStringLiteral("/authorities-") + QString::fromLatin1(digest) + QStringLiteral(".pem");
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == pem) {
        bundlePath() = path;
        return {};
    }
    QSaveFile file(path);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(pem) != pem.size() ||
        !file.commit()) {
        return QStringLiteral("cannot write the player's authority file ") + path + QStringLiteral(": ") +
               file.errorString();
    }
    bundlePath() = path;
    return {};
}
}  // namespace

QString TrustStore::addAuthorities(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return path + QStringLiteral(": ") + file.errorString();
    // Authority files are small; a large one is not what was meant.
    constexpr qint64 maxBytes = 4 * 1024 * 1024;
    const QByteArray pem = file.read(maxBytes + 1);
    if (pem.size() > maxBytes) return path + QStringLiteral(": larger than 4 MiB");
    const QList<QSslCertificate> authorities = QSslCertificate::fromData(pem, QSsl::Pem);
    const qsizetype blocks = pem.count("-----BEGIN CERTIFICATE-----");
    if (blocks == 0) return path + QStringLiteral(": holds no PEM certificate");
    // A block that does not parse would otherwise drop out silently, and its servers fail later unexplained.
    if (authorities.size() != blocks) {
        return path + QStringLiteral(": ") + QString::number(blocks - authorities.size()) +
               QStringLiteral(" of its ") + QString::number(blocks) +
               QStringLiteral(" certificates cannot be read");
    }

    const QList<QSslCertificate> trusted = QSslConfiguration::systemCaCertificates() + authorities;
    if (const QString failure = writeBundle(trusted); !failure.isEmpty()) return failure;
    addedList() = authorities;
    // An explicit list: adding to the default one would turn off Qt's on-demand reading of the system store.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(trusted);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return {};
}

const QList<QSslCertificate>& TrustStore::added() {
    return addedList();
}

QString TrustStore::bundleFile() {
    return bundlePath();
}

bool TrustStore::acceptsThroughAdded(const QList<QSslCertificate>& chain, const QString& host) {
    if (chain.isEmpty() || addedList().isEmpty() || host.isEmpty()) return false;
    if (!QSslCertificate::verify(chain, host).isEmpty()) return false;
    for (const QSslCertificate& authority : addedList()) {
        if (chain.contains(authority)) return true;
        if (chain.last().issuerInfo(QSslCertificate::CommonName) ==
                authority.subjectInfo(QSslCertificate::CommonName) &&
            chain.last().issuerDisplayName() == authority.subjectDisplayName())
            return true;
    }
    return false;
}
