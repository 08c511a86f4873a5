/*
 * Lets the desktop's media controls read and steer the video page. Readings are taken afresh from
 * the page controller and from the player its session holds at that moment; only the stopped mark,
 * the last position and the cover are kept here. The player's signals are passed on as changes of
 * status, track, volume and rate, while commands go to the player or, for episode steps, to the
 * page. Having no player is an ordinary state: readings fall back to defaults and player commands
 * do nothing.
 */
#include "VideoMediaSession.h"

#include <QGuiApplication>
#include <QWindow>
#include <cmath>

#include "MprisService.h"
#include "PictureCache.h"
#include "PlaybackSpeed.h"
#include "VideoLogic.h"
#include "VideoPlayer.h"
#include "WindowUtil.h"

namespace {
constexpr qint64 microsPerSecond = 1'000'000;
}

VideoMediaSession::VideoMediaSession(VideoLogic* logic) : MediaSession(logic), _logic(logic) {
    // The track carries the page's title, so a new title means a new track.
    connect(logic, &VideoLogic::titleChanged, this, &MediaSession::trackChanged);
    connect(logic->detail(), &DramaDetail::changed, this, [this] { _fetchCover(); });
    connect(logic->session(), &PlaybackSession::videoControllerChanged, this, [this] {
        _followPlayer();
        emit statusChanged();
        emit volumeChanged();
        emit rateChanged();
    });
    _followPlayer();
    _fetchCover();
    new MprisService(this, this);
}

VideoPlayer* VideoMediaSession::_player() const {
    return _logic->session()->player();
}

// The engine's player reports through its own signals; the page knows it only by its interface.
void VideoMediaSession::_followPlayer() {
    // The player before must be let go first, or it would go on reporting here beside its
    // successor. The guarded pointer is already null if that player was destroyed.
    if (_followed) disconnect(_followed, nullptr, this, nullptr);
    _followed = _logic->session()->videoController();
    if (!_followed) return;
    // These connections are matched by name at run time, since the player is held as a plain
    // QObject. A renamed signal still compiles and merely stops arriving.
    connect(_followed, SIGNAL(pausedChanged()), this, SLOT(_onStatus()));
    connect(_followed, SIGNAL(durationChanged()), this, SIGNAL(trackChanged()));
    connect(_followed, SIGNAL(volumeChanged()), this, SIGNAL(volumeChanged()));
    // Muting counts as a volume change because volume() reads 0 while muted.
    connect(_followed, SIGNAL(mutedChanged()), this, SIGNAL(volumeChanged()));
    connect(_followed, SIGNAL(positionChanged()), this, SLOT(_onPosition()));
    connect(_followed, SIGNAL(speedChanged()), this, SIGNAL(rateChanged()));
    connect(_followed, SIGNAL(speedHeldChanged()), this, SIGNAL(rateChanged()));
}

void VideoMediaSession::_onStatus() {
    VideoPlayer* player = _player();
    // Only a running player lifts the stopped mark, so the pause made by stop() leaves it in
    // place.
    if (player && !player->paused()) _stopped = false;
    emit statusChanged();
}

// Reported as a seek when the position moves other than by the clock.
void VideoMediaSession::_onPosition() {
    VideoPlayer* player = _player();
    const qint64 seconds = player ? player->positionSeconds() : 0;
    // After second 10, a report of 10 to 12 passes as playing on; 9 or 13 is announced as a seek.
    if (seconds < _lastSeconds || seconds > _lastSeconds + 2) emit seeked(seconds * microsPerSecond);
    _lastSeconds = seconds;
}

void VideoMediaSession::_fetchCover() {
    const QString url = _logic->detail()->coverImg();
    // A detail change that keeps the same cover fetches nothing again.
    if (url == _coverUrl) return;
    _coverUrl = url;
    // Cleared before the fetch, so the new drama is not announced with the picture of the one
    // before.
    _coverFile.clear();
    emit trackChanged();
    if (!url.isEmpty()) _fetchCover(url);
}

QCoro::Task<> VideoMediaSession::_fetchCover(QString url) {
    // The session may be destroyed while the fetch is awaited, so the guard is tested before any
    // member is read. A picture arriving after the cover changed again is dropped by comparing
    // addresses.
    QPointer<VideoMediaSession> self(this);
    const QUrl source = co_await PictureCache::instance().fetch(url);
    // A picture the disk refused is held in memory only: no file to name.
    if (!self || url != _coverUrl || !source.isLocalFile()) co_return;
    _coverFile = source.toLocalFile();
    emit trackChanged();
}

MediaSession::Status VideoMediaSession::status() const {
    const VideoPlayer* player = _player();
    // The stopped mark outranks the player's own state, and a page without an episode chosen also
    // counts as stopped.
    if (!player || _stopped || !_logic->state.videoId) return Status::Stopped;
    return player->paused() ? Status::Paused : Status::Playing;
}

MediaSession::Track VideoMediaSession::track() const {
    if (!_logic->state.videoId || _logic->playerTitle().isEmpty()) return {};
    const VideoPlayer* player = _player();
    return {QStringLiteral("v") + QString::number(*_logic->state.videoId), _logic->playerTitle(),
            _logic->state.dramaName, _coverFile, player ? player->durationSeconds() * microsPerSecond : 0};
}

qint64 VideoMediaSession::positionMicros() const {
    const VideoPlayer* player = _player();
    return player ? player->positionSeconds() * microsPerSecond : 0;
}

double VideoMediaSession::rate() const {
    const VideoPlayer* player = _player();
    if (!player) return PlaybackSpeed::normal;
    // While the speed is held, the held speed is the one reported, not the player's set speed.
    return player->speedHeld() ? PlaybackSpeed::held : player->speed();
}

void VideoMediaSession::setRate(double rate) {
    if (VideoPlayer* player = _player()) player->setSpeed(rate);
}

double VideoMediaSession::volume() const {
    const VideoPlayer* player = _player();
    if (!player || player->muted()) return 0;
    return player->volume() / 100.0;
}

void VideoMediaSession::setVolume(double volume) {
    // The player counts in whole percent. Rounding matters: 0.29 * 100 falls just below 29 in
    // floating point, and a plain cast would give 28.
    if (VideoPlayer* player = _player()) player->setVolume(static_cast<int>(std::lround(volume * 100)));
}

bool VideoMediaSession::canGoNext() const {
    // A missing detail or a missing episode list counts as 0 episodes. With 10 episodes, index 8
    // has a next one and index 9 has none.
    const int count =
        _logic->state.detail
            ? static_cast<int>(_logic->state.detail->videos.value_or(QList<PlayletInfoVideos>{}).size())
            : 0;
    return _logic->currentIndex() + 1 < count;
}

bool VideoMediaSession::canGoPrevious() const {
    return _logic->currentIndex() > 0;
}

bool VideoMediaSession::canPlay() const {
    return _player() != nullptr;
}

void VideoMediaSession::play() {
    if (VideoPlayer* player = _player()) player->play();
}

void VideoMediaSession::pause() {
    if (VideoPlayer* player = _player()) player->pause();
}

void VideoMediaSession::playPause() {
    if (VideoPlayer* player = _player()) player->togglePause();
}

void VideoMediaSession::stop() {
    VideoPlayer* player = _player();
    if (!player) return;
    // Stopping is a pause at the start plus a mark that tells it from an ordinary pause. The
    // status is announced here as well, since setting the mark sends no signal by itself.
    player->pause();
    player->seekTo(0);
    _stopped = true;
    emit statusChanged();
}

void VideoMediaSession::next() {
    // Indexes start at 0 and tile numbers at 1: at index 4 the fifth episode is on, so the next is
    // number 6 and the previous is number 4.
    _logic->tapEpisode(_logic->currentIndex() + 2);
}

void VideoMediaSession::previous() {
    _logic->tapEpisode(_logic->currentIndex());
}

void VideoMediaSession::seekBy(qint64 micros) {
    // Converting before the division keeps the fraction: 1500000 gives 1.5 seconds, not 1. A
    // negative offset moves back.
    if (VideoPlayer* player = _player()) player->seekBy(static_cast<double>(micros) / microsPerSecond);
}

void VideoMediaSession::setPosition(qint64 micros) {
    if (VideoPlayer* player = _player()) player->seekTo(static_cast<double>(micros) / microsPerSecond);
}

void VideoMediaSession::raise() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible()) WindowUtil::raise(window);
    }
}
