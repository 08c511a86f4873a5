#include "PlaybackSession.h"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <QLoggingCategory>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>

#include "ApiVideoService.h"
#include "AppControl.h"
#include "Config.h"
#include "MarkUtils.h"
#include "NextEpisodeRule.h"
#include "PlayPositionStore.h"
#include "PlayerFactory.h"
#include "PlayerPreferences.h"
#include "ReconnectSchedule.h"
#include "ResumeRule.h"
#include "SharedPlayer.h"
#include "ToastUtil.h"
#include "VideoPlayer.h"

Q_LOGGING_CATEGORY(lcPlayback, "tangliguo.video", QtInfoMsg)

namespace {
const QString playbackFailed = QStringLiteral("视频播放失败，请稍后重试");

QString episodeLabel(const PlayletInfoVideos& video) {
    return QStringLiteral("第") + QString::number(video.sortId.value_or(1)) + QStringLiteral("集");
}

// An episode's address, from whichever of the requests for it answered first.
class AddressAnswer : public QObject {
    Q_OBJECT
public:
    std::optional<ExtResult<PlayUrlEntity>> result;
signals:
    void settled();
};

QCoro::Task<> askOnce(QString videoKey, std::shared_ptr<AddressAnswer> answer) {
    ExtResult<PlayUrlEntity> result = co_await ApiVideoService::instance().getPlayUrl(videoKey);
    if (answer->result) co_return;
    answer->result = std::move(result);
    emit answer->settled();
}
}  // namespace

PlaybackSession::PlaybackSession(VideoDetailState& state, QObject* parent)
    : QObject(parent),
      _state(state),
      _appControl(AppControl::instance()),
      _timings(timings),
      _positionTimer(new QTimer(this)),
      _hintTimer(new QTimer(this)),
      _stallTimer(new QTimer(this)),
      _probe(new LinkProbe(this, _timings.linkProbe)) {
    connect(_probe, &LinkProbe::returned, this, &PlaybackSession::_onLinkReturned);
    _stallTimer->setSingleShot(true);
    _stallTimer->setInterval(_timings.stallShownAfter);
    connect(_stallTimer, &QTimer::timeout, this, [this] { _setStallShown(true); });
    _positionTimer->setInterval(_timings.positionTick);
    connect(_positionTimer, &QTimer::timeout, this, &PlaybackSession::_recordPosition);
    connect(_positionTimer, &QTimer::timeout, this, &PlaybackSession::_considerPrefetch);
    connect(_positionTimer, &QTimer::timeout, this, &PlaybackSession::ticked);
    _hintTimer->setSingleShot(true);
    _hintTimer->setInterval(_timings.resumeHint);
    connect(_hintTimer, &QTimer::timeout, this, [this] { _setResumeHint(QString()); });
}

void PlaybackSession::start() {
    _positionTimer->start();
}

void PlaybackSession::close() {
    _closed = true;
    _recordPosition();
    _positionTimer->stop();
    _stallTimer->stop();
    _probe->stop();
    PlayPositionStore::instance().save();
    dropPrefetch();
    if (VideoPlayer* player = this->player()) player->pause();
}

void PlaybackSession::replacePlayer() {
    _copySwitchRecord();
    dropPrefetch();
    SharedPlayer* shared = SharedPlayer::instance();
    if (shared->player()) {
        if (shared->playUnreported) {
            if (_held)
                MarkUtils::selfPlayLog(_held->dramaId, _held->dramaName, watchedSeconds(), _held->videoId,
                                       _held->videoName);
        } else {
            shared->playUnreported = true;
        }
        // The old player goes before the new one is made: only one exists at a time.
        shared->dispose();
    }
    _held.reset();
    _completedAt.reset();
    _updatePlaying();
    VideoPlayer* made = PlayerFactory::create();
    if (!made) {
        _state.videoController = nullptr;
        emit videoControllerChanged();
        ToastUtil::showToast(QStringLiteral("播放器不可用"));
        return;
    }
    shared->adopt(made);
    made->setNoRepeat();
    // Volume, mute and speed carry over from the last player, and from the last run.
    made->setVolume(PlayerPreferences::volume());
    made->setMuted(PlayerPreferences::muted());
    made->setSpeed(PlayerPreferences::speed());
    made->onVolumeAsked([made] {
        PlayerPreferences::setVolume(made->volume());
        PlayerPreferences::setMuted(made->muted());
    });
    made->onSpeedAsked([made] { PlayerPreferences::setSpeed(made->speed()); });
    QPointer<PlaybackSession> self(this);
    made->onCompleted([self](bool completed) {
        if (self && !self->_closed) self->_onCompleted(completed);
    });
    made->onFailed([self](const QString& reason) {
        if (!self || self->_closed) return;
        if (reason == VideoPlayer::certificateRefusedReason) {
            self->_onCertificateRefused();
        } else {
            self->_onPlayerFailed();
        }
    });
    made->onStalled([self](bool stalled) {
        if (self && !self->_closed) self->_onStalled(stalled);
    });
    made->onPlayTapped([self] {
        if (self && !self->_closed) self->_onPlayTapped();
    });
    // The engine's player reports its pause through its own signal; this knows it only by its interface.
    connect(made->object(), SIGNAL(pausedChanged()), this, SLOT(_updatePlaying()));
    _state.videoController = made->object();
    emit videoControllerChanged();
}

QCoro::Task<bool> PlaybackSession::play(QString videoKey, qint64 startSeconds) {
    QPointer<PlaybackSession> self(this);
    _copySwitchRecord();
    _leftSeconds.reset();
    const int request = ++_playRequest;
    // The advance at the end of an episode finds the address it asked for early.
    const bool early = _prefetched && _prefetched->videoKey == videoKey &&
                       _prefetched->index == _state.currentIndex && startSeconds == 0;
    ExtResult<PlayUrlEntity> result;
    if (early) {
        result = std::exchange(_prefetched, std::nullopt)->result;
        ++_prefetchRound;
        // Still one turn of the event loop, as for an answer: the completion handler's own steps come first.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    } else {
        dropPrefetch();
        result = co_await _askPlayUrl(videoKey);
    }
    if (!self || _closed) co_return false;
    // The back end gone: ask again on the back-off schedule until it answers; what follows the answer
    // (viewing record, tracking) happens once, then.
    for (int attempt = 0; result.hasError() && ReconnectSchedule::isUnreachable(result.error().code);
         ++attempt) {
        if (attempt == 0) qCInfo(lcPlayback) << "play address unreachable; retrying";
        co_await waitForBackend(attempt, result.error().toString());
        if (!self || _closed || request != _playRequest) co_return false;
        result = co_await _askPlayUrl(videoKey);
        if (!self || _closed || request != _playRequest) co_return false;
    }
    if (request == _playRequest) _setRetrying(false);
    const QList<PlayletInfoVideos> videos = _videos();
    if (result.hasError() || !result.data().data || _state.currentIndex < 0 ||
        _state.currentIndex >= videos.size())
        co_return false;
    const PlayletInfoVideos& video = videos[_state.currentIndex];
    // The user has moved on while this answer was slow: it must not play under the current episode's title.
    if (video.videoKey.value_or(QString()) != videoKey) co_return false;
    _state.dramaName = _state.detail->title.value_or(QString());
    _state.videoName = episodeLabel(video);
    _state.videoId = video.videoId;
    _state.dramaId = _state.detail->dramaId;
    _state.playUrl = result.data().data->playUrl.value_or(QString());
    if (VideoPlayer* player = this->player()) {
        // The episode left keeps its last second before the player moves on.
        _recordPosition();
        PlayPositionStore::instance().save();
        _leftSeconds = std::exchange(_completedAt, std::nullopt).value_or(_lastPosition);
        // A viewing begins that nothing has reported yet.
        SharedPlayer::instance()->playUnreported = true;
        _held = Viewing{_state.dramaId.value_or(0), _state.dramaName, _state.videoId.value_or(0),
                        _state.videoName.value_or(QString())};
        _openedVideoId.reset();
        _updatePlaying();
        _prefetchDecided = false;
        _lastPosition = startSeconds;
        _lastDuration = 0;
        _failures = 0;
        _refused = false;
        _setResumeHint(QString());
        QPointer<PlaybackSession> owner(this);
        const qint64 videoId = _state.videoId.value_or(0);
        const bool accepted =
            player->open(_state.playUrl, startSeconds, [owner, videoId, startSeconds, request] {
                if (owner) owner->_playWhenOpened(videoId, startSeconds, request);
            });
        if (!accepted) ToastUtil::showToast(QStringLiteral("播放地址无效"));
    }
    co_return true;
}

// A request that went out while the link was down waits on TCP's back-off or its time-out long after the
// link came back. Once the answer is slow the back end's host is watched, and when it answers again the same
// request goes out once more; the first answer counts.
QCoro::Task<ExtResult<PlayUrlEntity>> PlaybackSession::_askPlayUrl(QString videoKey) {
    QPointer<PlaybackSession> self(this);
    auto answer = std::make_shared<AddressAnswer>();
    askOnce(videoKey, answer);
    if (answer->result) co_return *answer->result;
    bool slow = false;
    QTimer slowAfter;
    slowAfter.setSingleShot(true);
    connect(&slowAfter, &QTimer::timeout, this, [this, &slow] {
        slow = true;
        ++_slowAsks;
        _followLink();
    });
    slowAfter.start(_timings.stallShownAfter);
    // Held weakly: the answer goes with its last request, and with it this connection.
    const std::weak_ptr<AddressAnswer> pending = answer;
    connect(_probe, &LinkProbe::returned, answer.get(), [videoKey, pending] {
        if (const std::shared_ptr<AddressAnswer> open = pending.lock()) askOnce(videoKey, open);
    });
    co_await qCoro(answer.get(), &AddressAnswer::settled);
    if (!self) co_return *answer->result;
    // Settled: a later return of the link asks nothing more for it.
    disconnect(_probe, nullptr, answer.get(), nullptr);
    if (slow) {
        --_slowAsks;
        _followLink();
    }
    co_return *answer->result;
}

void PlaybackSession::_playWhenOpened(qint64 videoId, qint64 startSeconds, int request) {
    qCDebug(lcPlayback) << "opened";
    if (videoId > 0) _openedVideoId = videoId;
    _updatePlaying();
    if (startSeconds > 0) {
        qCInfo(lcPlayback) << "episode" << videoId << "resumed at" << startSeconds << "s";
        _setResumeHint(ResumeRule::hintText(startSeconds));
        _hintTimer->start();
    }
    QTimer::singleShot(_timings.startHold, this, [this, request] {
        if (_closed) return;
        if (_holdingStarts || request == _restRequest) {
            _startHeld = true;
            _restRequest = -1;
            qCDebug(lcPlayback) << "start held";
            return;
        }
        if (VideoPlayer* player = this->player()) player->start();
        qCDebug(lcPlayback) << "play";
    });
}

void PlaybackSession::_onCompleted(bool completed) {
    if (!completed) return;
    const QList<PlayletInfoVideos> videos = _videos();
    // An episode left by a tap, ending while the tapped one's address is on its way: the user has moved on,
    // so it neither moves past the tapped episode nor reports the drama complete.
    if (_openedVideoId && _state.currentIndex >= 0 && _state.currentIndex < videos.size() &&
        videos[_state.currentIndex].videoId != _openedVideoId)
        return;
    // The episode is over: its last second was kept, and the player may already be in the next one, so its
    // length is the one seen last.
    if (_openedVideoId) _completedAt = _lastDuration > 0 ? _lastDuration : _lastPosition;
    _openedVideoId.reset();
    _updatePlaying();
    emit episodeCompleted();
}

void PlaybackSession::restartEpisode() {
    if (VideoPlayer* player = this->player()) player->seekTo(0);
    _hintTimer->stop();
    _setResumeHint(QString());
}

void PlaybackSession::holdStarts() {
    _holdingStarts = true;
    _restRequest = -1;
    _startHeld = false;
}

void PlaybackSession::releaseStarts(bool goOn) {
    _holdingStarts = false;
    VideoPlayer* player = this->player();
    const bool held = std::exchange(_startHeld, false);
    if (goOn) {
        if (held && player) player->play();
        return;
    }
    if (!held) _restRequest = _playRequest;
    if (player) player->pause();
}

void PlaybackSession::_setResumeHint(const QString& hint) {
    if (_resumeHint == hint) return;
    _resumeHint = hint;
    emit resumeHintChanged();
}

void PlaybackSession::_recordPosition() {
    const VideoPlayer* player = this->player();
    if (!player || !_openedVideoId) return;
    // 0 is also what an idle player reads: the second before is kept.
    const qint64 position = player->positionSeconds();
    if (position > 0) {
        _lastPosition = position;
        _lastDuration = player->durationSeconds();
        PlayPositionStore::instance().record(*_openedVideoId, position, _lastDuration);
    }
    if (++_ticksSinceSave >= ticksPerSave) {
        _ticksSinceSave = 0;
        PlayPositionStore::instance().save();
    }
}

void PlaybackSession::_considerPrefetch() {
    const VideoPlayer* player = this->player();
    const QList<PlayletInfoVideos> videos = _videos();
    // Only while the player holds the episode on screen.
    if (_prefetchDecided || !player || !_openedVideoId || _state.currentIndex < 0 ||
        _state.currentIndex >= videos.size() || videos[_state.currentIndex].videoId != _openedVideoId)
        return;
    const qint64 position = player->positionSeconds();
    const qint64 duration = player->durationSeconds();
    if (duration <= 0 || duration - position > NextEpisodeRule::prefetchWindowSeconds) return;
    _prefetchDecided = true;
    if (!NextEpisodeRule::prefetchNow(videos, _state.currentIndex, _appControl->continuousPlay(),
                                      _appControl->isLogin(), _appControl->isVip(), position, duration))
        return;
    const int next = _state.currentIndex + 1;
    _prefetchNext(next, videos[next].videoKey.value_or(QString()));
}

// The same request the advance makes, only earlier; nothing is recorded or tracked until it plays.
QCoro::Task<> PlaybackSession::_prefetchNext(int index, QString videoKey) {
    QPointer<PlaybackSession> self(this);
    const int round = _prefetchRound;
    const ExtResult<PlayUrlEntity> result = co_await ApiVideoService::instance().getPlayUrl(videoKey);
    if (!self || _closed || round != _prefetchRound || result.hasError() || !result.data().data) co_return;
    VideoPlayer* player = this->player();
    if (!player || !player->prefetch(result.data().data->playUrl.value_or(QString()))) co_return;
    _prefetched = Prefetched{index, videoKey, result};
    qCInfo(lcPlayback) << "episode" << index + 1 << "prefetched";
}

void PlaybackSession::forgetPrefetch() {
    dropPrefetch();
    _prefetchDecided = false;
}

void PlaybackSession::dropPrefetch() {
    ++_prefetchRound;
    if (!_prefetched) return;
    _prefetched.reset();
    if (VideoPlayer* player = this->player()) player->dropPrefetch();
}

void PlaybackSession::_onPlayerFailed() {
    qCInfo(lcPlayback) << "playback lost at" << _lastPosition << "s; reconnecting";
    dropPrefetch();
    _setRetrying(true, playbackFailed);
    _reopen();
}

// Opens the episode on screen again where it stopped, with a fresh address: the old one may have expired
// while the network was away.
QCoro::Task<> PlaybackSession::_reopen() {
    QPointer<PlaybackSession> self(this);
    const int request = _playRequest;
    const int attempt = _failures++;
    co_await _waitToRetry(attempt);
    if (!self || _closed || request != _playRequest) co_return;
    const QList<PlayletInfoVideos> videos = _videos();
    if (_state.currentIndex < 0 || _state.currentIndex >= videos.size()) co_return;
    const QString videoKey = videos[_state.currentIndex].videoKey.value_or(QString());
    const ExtResult<PlayUrlEntity> result = co_await _askPlayUrl(videoKey);
    if (!self || _closed || request != _playRequest) co_return;
    VideoPlayer* player = this->player();
    if (result.hasError() || !result.data().data || !player) {
        if (result.hasError()) _failureText = result.error().toString();
        _toastIfTapped();
        _reopen();
        co_return;
    }
    _state.playUrl = result.data().data->playUrl.value_or(QString());
    const qint64 videoId = _state.videoId.value_or(0);
    QPointer<PlaybackSession> owner(this);
    const bool accepted = player->open(_state.playUrl, _lastPosition, [owner, videoId, request] {
        if (!owner || owner->_closed || request != owner->_playRequest) return;
        owner->_failures = 0;
        owner->_setRetrying(false);
        owner->_playWhenOpened(videoId, 0, request);
    });
    if (!accepted) _reopen();
}

void PlaybackSession::_onStalled(bool stalled) {
    if (stalled) {
        _stallTimer->start();
        return;
    }
    _stallTimer->stop();
    _setStallShown(false);
}

QCoro::Task<> PlaybackSession::waitForBackend(int attempt, const QString& failure) {
    _setRetrying(true, failure);
    _toastIfTapped();
    return _waitToRetry(attempt);
}

QCoro::Task<> PlaybackSession::_waitToRetry(int attempt) {
    QTimer wait;
    wait.setSingleShot(true);
    _retryWait = &wait;
    wait.start(ReconnectSchedule::delay(attempt));
    co_await wait;
}

// A refused certificate stays refused: the player shows it, and no reconnect can mend it.
void PlaybackSession::_onCertificateRefused() {
    dropPrefetch();
    _setRetrying(false);
    _refused = true;
}

void PlaybackSession::_onPlayTapped() {
    if (_refused) ToastUtil::showToast(playbackFailed);
    if (!_retrying) return;
    // A tap tries again at once (the back end may be back); only if that try fails too does the user hear
    // why nothing plays.
    _tappedWhileDown = true;
    if (_retryWait) _retryWait->start(0);
}

void PlaybackSession::_toastIfTapped() {
    if (!_tappedWhileDown) return;
    _tappedWhileDown = false;
    ToastUtil::showToast(_failureText.isEmpty() ? playbackFailed : _failureText);
}

void PlaybackSession::_setRetrying(bool retrying, const QString& failure) {
    if (retrying && !failure.isEmpty()) _failureText = failure;
    if (!retrying) _tappedWhileDown = false;
    if (_retrying == retrying) return;
    const bool was = reconnecting();
    _retrying = retrying;
    if (was != reconnecting()) emit reconnectingChanged();
    _followLink();
}

void PlaybackSession::_setStallShown(bool shown) {
    if (_stallShown == shown) return;
    const bool was = reconnecting();
    _stallShown = shown;
    if (was != reconnecting()) emit reconnectingChanged();
    _followLink();
}

// Every way back goes through the back end first (a fresh address): the path to it is what is watched.
void PlaybackSession::_followLink() {
    if ((reconnecting() || _slowAsks > 0) && !_closed) {
        _probe->start(Config::instance().host);
    } else {
        _probe->stop();
    }
}

// The link is back, while what playback waits for may still be held by TCP's back-off: a wait for the next
// try ends now, and a player still starved reopens the episode where it stopped over a fresh connection.
void PlaybackSession::_onLinkReturned() {
    if (_closed) return;
    qCInfo(lcPlayback) << "network back";
    if (_retryWait && _retryWait->isActive()) {
        _retryWait->start(0);
        return;
    }
    if (!_stallShown || _retrying || !_openedVideoId) return;
    _onPlayerFailed();
    if (_retryWait) _retryWait->start(0);
}

qint64 PlaybackSession::positionSeconds() const {
    const VideoPlayer* player = this->player();
    return player ? player->positionSeconds() : 0;
}

bool PlaybackSession::playing() const {
    const VideoPlayer* player = this->player();
    return player && _openedVideoId && !player->paused();
}

void PlaybackSession::_updatePlaying() {
    if (playing() == _playing) return;
    _playing = !_playing;
    emit playingChanged();
}

VideoPlayer* PlaybackSession::player() const {
    return SharedPlayer::instance()->player();
}

void PlaybackSession::_copySwitchRecord() {
    _state.lastDramaName = _state.dramaName;
    _state.lastVideoName = _state.videoName;
    _state.lastVideoId = _state.videoId;
    _state.lastDramaId = _state.dramaId;
}

QList<PlayletInfoVideos> PlaybackSession::_videos() const {
    return _state.detail ? _state.detail->videos.value_or(QList<PlayletInfoVideos>{})
                         : QList<PlayletInfoVideos>{};
}

#include "PlaybackSession.moc"
