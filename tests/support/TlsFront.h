#pragma once

#include <QHash>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The nginx TLS front of tls_front.py serving a folder of files, for the life of the object: one https port
// for each kind of certificate ("trusted", "other_host", "expired", "self_signed", all from the front's own
// authority but the last), and a "plain" http port. On the trusted port, /to-plain/PATH redirects to the
// plain port's PATH.
class TlsFront {
public:
    explicit TlsFront(const QString& root);
    ~TlsFront();
    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

    // Empty when the front runs; else why it does not.
    QString error() const { return _error; }
    QString url(const QString& kind, const QString& path) const;
    // The PEM file of the front's authority.
    QString authorityFile() const { return _authority; }
    // The PEM file of the certificate a port presents.
    QString certificateFile(const QString& kind) const {
        return _dir.filePath(kind + QStringLiteral(".pem"));
    }
    // The requests a port has served so far, as "METHOD PATH STATUS" lines.
    QStringList requestsOn(const QString& kind) const;

private:
    QTemporaryDir _dir;
    QProcess _process;
    QString _error;
    QString _authority;
    QHash<QString, int> _ports;
};
