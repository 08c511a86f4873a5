#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class MediaSession;
class MprisPlayerAdaptor;

// The desktop's media controls (MPRIS) for one media session: on the session bus from construction, gone at
// destruction. Without a session bus nothing is registered, and none is launched.
class MprisService : public QObject {
    Q_OBJECT
public:
    static inline const QString busName = QStringLiteral("org.mpris.MediaPlayer2.tangliguo");
    static inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");

    explicit MprisService(MediaSession* session, QObject* parent = nullptr);
    ~MprisService() override;

    // Whether the service is on the bus.
    bool registered() const { return !_name.isEmpty(); }

private:
    void _propertiesChanged(const QString& interface, const QVariantMap& changed) const;

    QPointer<MediaSession> _session;
    QObject* _root;
    MprisPlayerAdaptor* _player = nullptr;
    QString _name;
};
