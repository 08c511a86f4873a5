/*
 * Puts a media session on the desktop's session bus for as long as the object lives. The
 * constructor attaches the two adaptors to a root object, registers that object, claims a bus name
 * and only then starts announcing changes. Each session signal is turned into one
 * PropertiesChanged message whose values are read back through the player adaptor. If a step of
 * the setup fails, the object stays but does nothing, and playback goes on without media controls.
 */
#include "MprisService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLoggingCategory>

#include "MediaSession.h"
#include "MprisPlayerAdaptor.h"
#include "MprisRootAdaptor.h"
#include "SealKeyStore.h"

Q_LOGGING_CATEGORY(lcMpris, "tangliguo.mpris", QtInfoMsg)

namespace {
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
}

MprisService::MprisService(MediaSession* session, QObject* parent)
    : QObject(parent), _session(session), _root(new QObject(this)) {
    // Connecting where no bus is known would launch one and wait for it.
    if (!SealKeyStore::sessionBusKnown()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A missing bus is an ordinary condition here, logged as information only.
    if (!bus.isConnected()) {
        qCInfo(lcMpris) << "no session bus:" << bus.lastError().message();
        return;
    }
    // The adaptors are children of the root object, which owns them; registering that object
    // exports their interfaces, so they are created first.
    new MprisRootAdaptor(_root, session);
    _player = new MprisPlayerAdaptor(_root, session);
    // The object is registered before the name is claimed, so a client that sees the name appear
    // finds the object already there.
    if (!bus.registerObject(objectPath, _root)) {
        qCWarning(lcMpris) << "media controls not registered:" << bus.lastError().message();
        return;
    }
    // A second app on the same bus (another profile) takes a name of its own.
    for (const QString& name : {busName, busName + QStringLiteral(".instance") +
                                             QString::number(QCoreApplication::applicationPid())}) {
        // The first name granted wins. If the plain one is taken, process 4711 asks for it with
        // .instance4711 appended.
        if (bus.registerService(name)) {
            _name = name;
            break;
        }
    }
    if (_name.isEmpty()) {
        qCWarning(lcMpris) << "media controls without a bus name:" << bus.lastError().message();
        // Undone here because the destructor skips its clean-up when there is no name.
        bus.unregisterObject(objectPath);
        return;
    }
    qCInfo(lcMpris) << "media controls on the session bus as" << _name;

    // Connected only after the setup succeeded, so `_player` is set in each of these handlers.
    // CanPause and CanSeek are sent along because they share canPlay().
    connect(session, &MediaSession::statusChanged, this, [this] {
        _propertiesChanged(playerInterface, {{QStringLiteral("PlaybackStatus"), _player->playbackStatus()},
                                             {QStringLiteral("CanPlay"), _player->canPlay()},
                                             {QStringLiteral("CanPause"), _player->canPlay()},
                                             {QStringLiteral("CanSeek"), _player->canPlay()}});
    });
    // Whether there is a next or previous episode depends on the current one, so both go out with
    // the metadata.
    connect(session, &MediaSession::trackChanged, this, [this] {
        _propertiesChanged(playerInterface, {{QStringLiteral("Metadata"), _player->metadata()},
                                             {QStringLiteral("CanGoNext"), _player->canGoNext()},
                                             {QStringLiteral("CanGoPrevious"), _player->canGoPrevious()}});
    });
    connect(session, &MediaSession::volumeChanged, this, [this] {
        _propertiesChanged(playerInterface, {{QStringLiteral("Volume"), _player->volume()}});
    });
    connect(session, &MediaSession::rateChanged, this, [this] {
        _propertiesChanged(playerInterface, {{QStringLiteral("Rate"), _player->rate()}});
    });
}

MprisService::~MprisService() {
    // The name doubles as the mark of a finished setup; when it is empty nothing is left to take
    // off the bus.
    if (_name.isEmpty()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The reverse of the setup: the name goes first, so clients see the player leave before its
    // object does.
    bus.unregisterService(_name);
    bus.unregisterObject(objectPath);
    qCInfo(lcMpris) << "media controls left the session bus";
}

void MprisService::_propertiesChanged(const QString& interface, const QVariantMap& changed) const {
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The third argument lists properties changed without a value. It stays empty because the new
    // values are sent along, and clients need not ask for them.
    signal << interface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
