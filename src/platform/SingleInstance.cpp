/*
 * Lets one process per key act as the primary and passes the arguments of later launches to it.
 * The lock file decides who is primary; the local socket only carries messages. start tries the
 * lock and then the socket, round after round, until one works or the deadline passes. On the
 * primary, _listen accepts connections from the event loop, and _read parses a message once its
 * sender has disconnected, so closing the connection marks the end of the message.
 */
#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>

Q_LOGGING_CATEGORY(lcInstance, "tangliguo.instance", QtInfoMsg)

namespace {
// A first launch may still be setting up its socket when the lock is already taken.
constexpr int handOffTimeoutMs = 5000;
constexpr int retryMs = 50;

QString baseName(const QString& key) {
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    // Sixteen hex digits keep 64 bits of the hash. The name has the same short length for any key
    // and no slashes, which matters because socket paths have a tight length limit.
    return QStringLiteral("tangliguo-") + QString::fromLatin1(digest.left(16));
}
}  // namespace

SingleInstance::SingleInstance(const QString& key, const QString& runtimeDir, QObject* parent)
    : QObject(parent),
      _socketPath(QDir(runtimeDir).filePath(baseName(key) + QStringLiteral(".sock"))),
      _lock(QDir(runtimeDir).filePath(baseName(key) + QStringLiteral(".lock"))) {
    // A lock left by a process that died is taken over at once.
    _lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    // Closed while the lock is still held, as _lock is released only when the members are
    // destroyed. A new primary therefore cannot create its socket before this one is gone.
    if (_server) _server->close();
}

QString SingleInstance::defaultKey() {
    // Launches with different configuration folders get different keys and so run side by side.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString SingleInstance::defaultRuntimeDir() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

SingleInstance::Role SingleInstance::start(const QStringList& arguments) {
    const QDeadlineTimer deadline(handOffTimeoutMs);
    while (!deadline.hasExpired()) {
        // Returns at once, without waiting. It is tried again in each round, so a launch takes
        // over if the holder exits in the meantime.
        if (_lock.tryLock(0)) {
            _listen();
            return Role::Primary;
        }
        if (_handOff(arguments)) return Role::HandedOff;
        QThread::msleep(retryMs);
    }
    qCWarning(lcInstance) << "another launch holds" << _lock.fileName() << "but does not answer";
    return Role::Failed;
}

bool SingleInstance::_handOff(const QStringList& arguments) const {
    QLocalSocket socket;
    socket.connectToServer(_socketPath);
    // A round can thus last longer than retryMs, and the deadline is checked only between rounds.
    if (!socket.waitForConnected(500)) return false;
    const QByteArray message =
        QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
    socket.write(message);
    // Pending bytes are still written before the socket closes.
    socket.disconnectFromServer();
    // The state comes first because waitForDisconnected must not be called on a socket that is
    // already unconnected.
    return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(2000);
}

void SingleInstance::_listen() {
    _server = std::make_unique<QLocalServer>();
    // Only this user may hand over arguments; the runtime folder is private as well.
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a dead process would make listen fail. Removing it relies on holding
    // the lock: no other running primary can own it.
    QLocalServer::removeServer(_socketPath);
    if (!_server->listen(_socketPath)) {
        // The lock is still held: later launches wait, then say this one does not answer.
        qCWarning(lcInstance) << "cannot listen on" << _socketPath << _server->errorString();
        return;
    }
    connect(_server.get(), &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QLocalSocket* socket = _server->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QLocalSocket::disconnected, this, [this, socket] { _read(socket); });
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Nothing is read before the sender disconnects, so this is the whole size so far:
                // 65536 bytes pass, 65537 are dropped.
                if (socket->bytesAvailable() <= maxMessageBytes) return;
                // Must come before abort, which emits disconnected and would otherwise run _read
                // on the dropped message.
                socket->disconnect(this);
                socket->abort();
                socket->deleteLater();
            });
        }
    });
}

void SingleInstance::_read(QLocalSocket* socket) {
    // Deletion waits for the event loop, so the socket can still be read below.
    socket->deleteLater();
    const QByteArray message = socket->readAll();
    const QJsonDocument document = QJsonDocument::fromJson(message);
    QStringList arguments;
    // Invalid JSON or a non-array gives an empty array, and activated is still emitted, with no
    // arguments.
    for (const QJsonValue& value : document.array()) {
        if (value.isString()) arguments.append(value.toString());
    }
    qCInfo(lcInstance) << "a second launch asked to show the window";
    emit activated(arguments);
}
