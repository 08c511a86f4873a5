#include "TrustStore.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslError>
#include <QTemporaryFile>
#include <memory>

namespace {
QList<QSslCertificate>& addedList() {
    static QList<QSslCertificate> list;
    return list;
}

std::unique_ptr<QTemporaryFile>& bundle() {
    static std::unique_ptr<QTemporaryFile> file;
    return file;
}

QString writeBundle(const QList<QSslCertificate>& authorities) {
    auto file = std::make_unique<QTemporaryFile>(QStringLiteral("tangliguo-authorities-XXXXXX.pem"));
    if (!file->open())
        return QStringLiteral("cannot write the player's authority file: ") + file->errorString();
    for (const QSslCertificate& authority : authorities) file->write(authority.toPem());
    if (!file->flush())
        return QStringLiteral("cannot write the player's authority file: ") + file->errorString();
    bundle() = std::move(file);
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
    return bundle() ? bundle()->fileName() : QString();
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
