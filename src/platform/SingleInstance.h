#pragma once

#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <memory>

class QLocalServer;

// One running app per session record. The first launch holds a lock file and listens on a local socket in
// a folder of this user's alone (mode 0700), both named after the record's folder; a later launch hands its
// arguments over that socket and exits, and the first one raises its window.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Unsafe: the runtime folder is not this user's alone, so neither a lock nor a socket there is trusted.
    enum class Role { Primary, HandedOff, Failed, Unsafe };

    // `key` names the session record (its folder); `runtimeDir` is where the lock and the socket live.
    SingleInstance(const QString& key, const QString& runtimeDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running instance, or hands `arguments` to the one already running.
    Role start(const QStringList& arguments);

    // The key of this user's session record: its folder.
    static QString defaultKey();
    static QString defaultRuntimeDir();

    // A message larger than this is dropped.
    static constexpr qint64 maxMessageBytes = 64 * 1024;

signals:
    // A later launch asked, with its arguments (program name first).
    void activated(const QStringList& arguments);

private:
    bool _handOff(const QStringList& arguments) const;
    void _listen();
    void _read(class QLocalSocket* socket);

    QString _socketPath;
    QLockFile _lock;
    std::unique_ptr<QLocalServer> _server;
};
