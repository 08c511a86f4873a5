/*
 * Translates property reads and method calls of the MPRIS player interface into calls on a media
 * session, keeping no playback state of its own. Reads ask the session each time, so they follow
 * its current state. Volume and rate writes are first brought into the accepted range, and a
 * position meant for another episode is dropped.
 */
#include "MprisPlayerAdaptor.h"

#include <QStringList>
#include <QUrl>

#include "MediaSession.h"
#include "PlaybackSpeed.h"

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* parent, MediaSession* session)
    : QDBusAbstractAdaptor(parent), _session(session) {
    // Only position jumps are relayed from here; MprisService announces changed properties.
    connect(session, &MediaSession::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const {
    switch (_session->status()) {
        case MediaSession::Status::Playing:
            return QStringLiteral("Playing");
        case MediaSession::Status::Paused:
            return QStringLiteral("Paused");
        case MediaSession::Status::Stopped:
            break;
    }
    // Reached for Stopped. The switch has no default, so a compiler can point out a status added
    // later.
    return QStringLiteral("Stopped");
}

QDBusObjectPath MprisPlayerAdaptor::trackPath() const {
    const QString id = _session->track().id;
    // The id becomes the last element of an object path, which is why it may hold only letters,
    // digits and '_': ep_12 gives /org/tangliguo/episode/ep_12.
    return QDBusObjectPath(id.isEmpty() ? QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")
                                        : QStringLiteral("/org/tangliguo/episode/") + id);
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    const MediaSession::Track track = _session->track();
    QVariantMap map{{QStringLiteral("mpris:trackid"), QVariant::fromValue(trackPath())}};
    // With no episode the map holds the NoTrack id alone.
    if (track.id.isEmpty()) return map;
    map.insert(QStringLiteral("xesam:title"), track.title);
    map.insert(QStringLiteral("xesam:album"), track.album);
    // A length of 0 means unknown and is left out rather than announced as zero.
    if (track.lengthMicros > 0) map.insert(QStringLiteral("mpris:length"), track.lengthMicros);
    if (!track.artUrl.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(track.artUrl).toString());
    return map;
}

double MprisPlayerAdaptor::volume() const {
    return _session->volume();
}

void MprisPlayerAdaptor::setVolume(double volume) {
    // Out-of-range requests are clamped: 1.5 sets 1.0 and -0.2 sets 0.0.
    _session->setVolume(qBound(0.0, volume, 1.0));
}

double MprisPlayerAdaptor::rate() const {
    return _session->rate();
}

void MprisPlayerAdaptor::setRate(double rate) {
    _session->setRate(PlaybackSpeed::nearest(rate));
}

double MprisPlayerAdaptor::minimumRate() const {
    // This and maximumRate() rely on the steps being in ascending order.
    return PlaybackSpeed::steps.front();
}

double MprisPlayerAdaptor::maximumRate() const {
    return PlaybackSpeed::steps.back();
}

qlonglong MprisPlayerAdaptor::position() const {
    return _session->positionMicros();
}

bool MprisPlayerAdaptor::canGoNext() const {
    return _session->canGoNext();
}

bool MprisPlayerAdaptor::canGoPrevious() const {
    return _session->canGoPrevious();
}

bool MprisPlayerAdaptor::canPlay() const {
    return _session->canPlay();
}

void MprisPlayerAdaptor::Next() {
    _session->next();
}

void MprisPlayerAdaptor::Previous() {
    _session->previous();
}

void MprisPlayerAdaptor::Pause() {
    _session->pause();
}

void MprisPlayerAdaptor::PlayPause() {
    _session->playPause();
}

void MprisPlayerAdaptor::Stop() {
    _session->stop();
}

void MprisPlayerAdaptor::Play() {
    _session->play();
}

void MprisPlayerAdaptor::Seek(qlonglong offset) {
    // A relative move in microseconds, passed on without the range check that SetPosition makes.
    _session->seekBy(offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
    // A request for an episode no longer playing, or outside it, is ignored.
    const qint64 length = _session->track().lengthMicros;
    // A length of 0 skips the upper bound. With a length of 60000000, position 60000000 is
    // accepted and 60000001 is ignored.
    if (trackId != trackPath() || position < 0 || (length > 0 && position > length)) return;
    _session->setPosition(position);
}
