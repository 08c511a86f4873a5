#include "VideoLogic.h"

#include <qcoro/qcorotimer.h>

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <utility>

#include "ApiCommonService.h"
#include "ApiVideoService.h"
#include "AppControl.h"
#include "Config.h"
#include "DialogHost.h"
#include "DialogUtils.h"
#include "EpisodeGroupItemView.h"
#include "EpisodeUnlock.h"
#include "GuessLikeList.h"
#include "MarkUtils.h"
#include "NextEpisodeRule.h"
#include "PlayPositionStore.h"
#include "PlayerFactory.h"
#include "PlayerPreferences.h"
#include "ReconnectSchedule.h"
#include "Router.h"
#include "ToastUtil.h"
#include "Transport.h"
#include "VideoMediaSession.h"
#include "VideoPlayer.h"
#include "VideoWidget.h"

Q_LOGGING_CATEGORY(lcVideo, "tangliguo.video", QtInfoMsg)

namespace {
const QString videoView = QStringLiteral("video_view");
// Positions are read each second and written to disk every few.
constexpr int positionTickMs = 1000;
constexpr int ticksPerSave = 5;
constexpr int resumeHintMs = 5000;
// A short wait for data is normal; longer, the user is told.
constexpr int stallShownAfterMs = 1000;
const QString playbackFailed = QStringLiteral("视频播放失败，请稍后重试");

QString episodeLabel(const PlayletInfoVideos& video) {
    return QStringLiteral("第") + QString::number(video.sortId.value_or(1)) + QStringLiteral("集");
}

template <class T>
std::optional<T> argument(const QVariantMap& arguments, const char* key);

template <>
std::optional<QString> argument(const QVariantMap& arguments, const char* key) {
    const QVariant value = arguments.value(QString::fromLatin1(key));
    return value.isValid() && !value.isNull() ? std::optional(value.toString()) : std::nullopt;
}

template <>
std::optional<qint64> argument(const QVariantMap& arguments, const char* key) {
    bool ok = false;
    const qint64 number = arguments.value(QString::fromLatin1(key)).toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}
}  // namespace

VideoLogic::VideoLogic(QObject* parent)
    : Controller(parent),
      _appControl(AppControl::instance()),
      _keys(new PlayerKeys(this)),
      _positionTimer(new QTimer(this)),
      _hintTimer(new QTimer(this)),
      _stallTimer(new QTimer(this)) {
    _stallTimer->setSingleShot(true);
    _stallTimer->setInterval(stallShownAfterMs);
    connect(_stallTimer, &QTimer::timeout, this, [this] { _setStallShown(true); });
    _positionTimer->setInterval(positionTickMs);
    connect(_positionTimer, &QTimer::timeout, this, &VideoLogic::_recordPosition);
    connect(_positionTimer, &QTimer::timeout, this, &VideoLogic::_considerPrefetch);
    _hintTimer->setSingleShot(true);
    _hintTimer->setInterval(resumeHintMs);
    connect(_hintTimer, &QTimer::timeout, this, [this] { _setResumeHint(QString()); });
    connect(this, &Controller::refreshed, this, [this](const QString& id) {
        if (id != videoView) return;
        emit viewChanged();
        emit titleChanged();
        emit episodesChanged();
    });
    connect(this, &VideoLogic::currentIndexChanged, this, &VideoLogic::titleChanged);
    connect(this, &VideoLogic::currentIndexChanged, this, &VideoLogic::episodesChanged);
    connect(this, &VideoLogic::groupIndexChanged, this, &VideoLogic::episodesChanged);
}

void VideoLogic::onInit() {
    // The drama's detail is asked for once the page has drawn: its connection is opened meanwhile.
    Transport::preconnect(Config::instance().host);
    // After an episode purchase the page reloads the drama on screen, which may no longer be the one it
    // was opened with; otherwise it only redraws.
    connect(_appControl, &AppControl::loginStateViewUpdate, this, [this](bool isVideoLock) {
        // What plays next without asking may have changed with the user.
        _dropPrefetch();
        _prefetchDecided = false;
        if (isVideoLock) {
            getVideoDetail(state.dramaKey);
        } else {
            update({videoView});
        }
    });
    connect(_appControl, &AppControl::continuousPlayChanged, this, [this] {
        _dropPrefetch();
        _prefetchDecided = false;
    });
    _positionTimer->start();
    _mediaSession = new VideoMediaSession(this);
    // The engine module loads with the first video page, not at start-up.
    if (!PlayerFactory::load()) qCWarning(lcVideo) << "the player module is missing";
    _appControl->onEnterPage(QStringLiteral("video"), QStringLiteral("video"));
    getGuessLikeList();
    const QVariantMap arguments = Router::instance().arguments();
    const std::optional<qint64> index = argument<qint64>(arguments, "index");
    setCurrentIndex(index ? static_cast<int>(*index - 1) : 0);
    state.dramaName = argument<QString>(arguments, "dramaName").value_or(QString());
    state.videoName = argument<QString>(arguments, "videoName");
    state.videoId = argument<qint64>(arguments, "videoId");
    state.dramaId = argument<qint64>(arguments, "dramaId");
    MarkUtils::selfVideoClickLog(state.dramaId.value_or(0), state.dramaName, state.videoId.value_or(0),
                                 state.videoName.value_or(QString()));
}

void VideoLogic::onReady() {
    state.dramaKey = argument<QString>(Router::instance().arguments(), "dramaKey").value_or(QString());
    getVideoDetail(state.dramaKey);
}

void VideoLogic::onClose() {
    _closed = true;
    delete std::exchange(_mediaSession, nullptr);
    _recordPosition();
    _positionTimer->stop();
    _stallTimer->stop();
    PlayPositionStore::instance().save();
    _dropPrefetch();
    if (VideoPlayer* player = _player()) player->pause();
    if (state.lastDramaId && state.lastVideoId) {
        MarkUtils::selfPlayLog(*state.lastDramaId, state.lastDramaName.value_or(QString()), positionSeconds(),
                               *state.lastVideoId, state.lastVideoName.value_or(QString()));
    }
    _appControl->playUnreported = false;
}

void VideoLogic::getVideoDetail(QString dramaKey, std::optional<int> index) {
    _getVideoDetail(std::move(dramaKey), index);
}

QCoro::Task<> VideoLogic::_getVideoDetail(QString dramaKey, std::optional<int> index) {
    QPointer<VideoLogic> self(this);
    const ExtResult<PlayletInfoEntity> result = co_await ApiVideoService::instance().getPlayInfo(dramaKey);
    if (!self || _closed) co_return;
    if (result.hasError) {
        ToastUtil::showError(*result.error);
        co_return;
    }
    if (index) setCurrentIndex(*index);
    if (!result.data.data) co_return;
    state.dramaKey = dramaKey;
    state.detail = *result.data.data;
    // The record itself keeps at most three tags.
    if (state.detail->tags && state.detail->tags->size() > 3) state.detail->tags->resize(3);
    const QList<PlayletInfoVideos> videos = _videos();
    if (videos.isEmpty()) {
        // Nothing can play: the page shows the drama and leaves the player idle.
        if (VideoPlayer* player = _player()) player->pause();
        update({videoView});
        ToastUtil::showToast(QStringLiteral("该剧暂无可播放的剧集"));
        co_return;
    }
    const int first = qBound(0, index.value_or(0), static_cast<int>(videos.size()) - 1);
    state.videoId = videos[first].videoId;
    state.dramaId = state.detail->dramaId;
    state.videoName = episodeLabel(videos[first]);
    initPlay();
    // A route index outside the list plays the first episode.
    if (state.currentIndex < 0 || state.currentIndex >= videos.size()) setCurrentIndex(0);
    const ResumeRule::Decision resume = _resumeAt(videos);
    if (resume.start == ResumeRule::Start::NextEpisode) setCurrentIndex(state.currentIndex + 1);
    // A group chosen on the drama before may not exist on this one: show the playing episode's.
    setGroupIndex(state.currentIndex / VideoWidget::groupSize);
    const QString videoKey = videos[state.currentIndex].videoKey.value_or(QString());
    co_await _getVideoUrl(videoKey, resume.seconds);
}

ResumeRule::Decision VideoLogic::_resumeAt(const QList<PlayletInfoVideos>& videos) const {
    const std::optional<qint64> videoId = videos[state.currentIndex].videoId;
    if (!videoId) return {};
    const bool nextPlayable =
        NextEpisodeRule::playsWithoutAsking(videos, state.currentIndex, _appControl->continuousPlay(),
                                            _appControl->isLogin(), _appControl->isVip());
    return ResumeRule::decide(PlayPositionStore::instance().find(*videoId), nextPlayable);
}

void VideoLogic::initPlay() {
    _copySwitchRecord();
    _dropPrefetch();
    if (VideoPlayer* old = _player()) {
        if (_appControl->playUnreported) {
            MarkUtils::selfPlayLog(state.dramaId.value_or(0), state.dramaName, old->positionSeconds(),
                                   state.videoId.value_or(0), state.videoName.value_or(QString()));
        } else {
            _appControl->playUnreported = true;
        }
        // The old player goes before the new one is made: only one exists at a time.
        _appControl->player = nullptr;
        delete old;
    }
    VideoPlayer* made = PlayerFactory::create();
    if (!made) {
        state.videoController = nullptr;
        emit videoControllerChanged();
        ToastUtil::showToast(QStringLiteral("播放器不可用"));
        return;
    }
    made->object()->setParent(_appControl);
    _appControl->player = made->object();
    made->setNoRepeat();
    // Volume and mute carry over from the last player, and from the last run.
    made->setVolume(PlayerPreferences::volume());
    made->setMuted(PlayerPreferences::muted());
    made->onVolumeAsked([made] {
        PlayerPreferences::setVolume(made->volume());
        PlayerPreferences::setMuted(made->muted());
    });
    QPointer<VideoLogic> self(this);
    made->onCompleted([self](bool completed) {
        if (self && !self->_closed) self->onCompleted(completed);
    });
    made->onFailed([self](const QString&) {
        if (self && !self->_closed) self->_onPlayerFailed();
    });
    made->onStalled([self](bool stalled) {
        if (self && !self->_closed) self->_onStalled(stalled);
    });
    made->onPlayTapped([self] {
        if (self && !self->_closed) self->_onPlayTapped();
    });
    state.videoController = made->object();
    emit videoControllerChanged();
}

void VideoLogic::getVideoUrl(QString videoKey) {
    _getVideoUrl(std::move(videoKey));
}

QCoro::Task<> VideoLogic::_getVideoUrl(QString videoKey, qint64 startSeconds) {
    QPointer<VideoLogic> self(this);
    _copySwitchRecord();
    const int request = ++_playRequest;
    // The advance at the end of an episode finds the address it asked for early.
    const bool early = _prefetched && _prefetched->videoKey == videoKey &&
                       _prefetched->index == state.currentIndex && startSeconds == 0;
    ExtResult<PlayUrlEntity> result;
    if (early) {
        result = std::exchange(_prefetched, std::nullopt)->result;
        ++_prefetchRound;
        // Still one turn of the event loop, as for an answer: the completion handler's own steps come first.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    } else {
        _dropPrefetch();
        result = co_await ApiVideoService::instance().getPlayUrl(videoKey);
    }
    if (!self || _closed) co_return;
    // The back end gone: ask again on the back-off schedule until it answers; what follows the answer
    // (viewing record, tracking) happens once, then.
    for (int attempt = 0; result.hasError && ReconnectSchedule::isUnreachable(result.error->code);
         ++attempt) {
        if (attempt == 0) qCInfo(lcVideo) << "play address unreachable; retrying";
        _setRetrying(true, result.error->toString());
        _toastIfTapped();
        co_await _waitToRetry(attempt);
        if (!self || _closed || request != _playRequest) co_return;
        result = co_await ApiVideoService::instance().getPlayUrl(videoKey);
        if (!self || _closed || request != _playRequest) co_return;
    }
    if (request == _playRequest) _setRetrying(false);
    const QList<PlayletInfoVideos> videos = _videos();
    if (result.hasError || !result.data.data || state.currentIndex < 0 || state.currentIndex >= videos.size())
        co_return;
    const PlayletInfoVideos& video = videos[state.currentIndex];
    // The user has moved on while this answer was slow: it must not play under the current episode's title.
    if (video.videoKey.value_or(QString()) != videoKey) co_return;
    state.dramaName = state.detail->title.value_or(QString());
    state.videoName = episodeLabel(video);
    state.videoId = video.videoId;
    state.dramaId = state.detail->dramaId;
    state.playUrl = result.data.data->playUrl.value_or(QString());
    if (VideoPlayer* player = _player()) {
        // The episode left keeps its last second before the player moves on.
        _recordPosition();
        PlayPositionStore::instance().save();
        _openedVideoId.reset();
        _prefetchDecided = false;
        _lastPosition = startSeconds;
        _failures = 0;
        _setResumeHint(QString());
        QPointer<VideoLogic> owner(this);
        const qint64 videoId = state.videoId.value_or(0);
        const bool accepted = player->open(state.playUrl, startSeconds, [owner, videoId, startSeconds] {
            if (owner) owner->_playWhenOpened(videoId, startSeconds);
        });
        if (!accepted) ToastUtil::showToast(QStringLiteral("播放地址无效"));
    }
    addPlayRecord(state.videoId.value_or(0), state.detail->dramaId.value_or(0));
    update({videoView});
}

void VideoLogic::_playWhenOpened(qint64 videoId, qint64 startSeconds) {
    qCDebug(lcVideo) << "opened";
    if (videoId > 0) _openedVideoId = videoId;
    if (startSeconds > 0) {
        qCInfo(lcVideo) << "episode" << videoId << "resumed at" << startSeconds << "s";
        _setResumeHint(ResumeRule::hintText(startSeconds));
        _hintTimer->start();
    }
    QTimer::singleShot(300, this, [this] {
        if (_closed) return;
        if (VideoPlayer* player = _player()) player->start();
        qCDebug(lcVideo) << "play";
    });
}

void VideoLogic::addPlayRecord(qint64 videoId, qint64 dramaId) {
    _addPlayRecord(videoId, dramaId);
}

QCoro::Task<> VideoLogic::_addPlayRecord(qint64 videoId, qint64 dramaId) {
    co_await ApiCommonService::instance().handleViewWatchedSubmit(videoId, dramaId);
}

void VideoLogic::onCompleted(bool completed) {
    if (!completed) return;
    const QList<PlayletInfoVideos> videos = _videos();
    // An episode left by a tap, ending while the tapped one's address is on its way: the user has moved on,
    // so it neither moves past the tapped episode nor reports the drama complete.
    if (_openedVideoId && state.currentIndex >= 0 && state.currentIndex < videos.size() &&
        videos[state.currentIndex].videoId != _openedVideoId)
        return;
    // The episode is over: its last second was kept, and the player may already be in the next one.
    _openedVideoId.reset();
    if (!NextEpisodeRule::playsWithoutAsking(videos, state.currentIndex, _appControl->continuousPlay(),
                                             _appControl->isLogin(), _appControl->isVip()))
        _dropPrefetch();
    if (_appControl->continuousPlay() && !videos.isEmpty() && state.currentIndex + 1 < videos.size()) {
        const int next = state.currentIndex + 1;
        _switchTo(videos[next], next, true);
    }
    if (videos.size() == state.currentIndex + 1) {
        MarkUtils::selfPlayEndLog(state.detail ? state.detail->dramaId.value_or(0) : 0);
    }
}

void VideoLogic::tapEpisode(int number) {
    const QList<PlayletInfoVideos> videos = _videos();
    if (number < 1 || number > videos.size()) return;
    _dropPrefetch();
    _switchTo(videos[number - 1], number - 1, false);
}

QCoro::Task<> VideoLogic::_switchTo(PlayletInfoVideos target, int index, bool pauseForLogin) {
    QPointer<VideoLogic> self(this);
    const qint64 chargeMode = state.detail ? state.detail->chargeMode.value_or(0) : 0;
    const qint64 price = EpisodeUnlock::price(target);
    const EpisodeUnlock::Action action = EpisodeUnlock::decide(*_appControl, target, chargeMode);
    const qint64 dramaId = state.detail ? state.detail->dramaId.value_or(0) : 0;
    const QString title = state.detail ? state.detail->title.value_or(QString()) : QString();
    const QString videoKey = target.videoKey.value_or(QString());
    switch (action) {
        case EpisodeUnlock::Action::Play: {
            setCurrentIndex(index);
            co_await _getVideoUrl(videoKey);
            if (!self || _closed) co_return;
            MarkUtils::selfPlayLog(dramaId, title, positionSeconds(), state.lastVideoId.value_or(0),
                                   state.lastVideoName.value_or(QString()));
            co_return;
        }
        case EpisodeUnlock::Action::Login:
            if (pauseForLogin) {
                if (VideoPlayer* player = _player()) player->pause();
            }
            _appControl->showLoginDialog();
            co_return;
        case EpisodeUnlock::Action::Purchase:
            purchaseEpisode(index, dramaId, title, state.lastVideoId.value_or(0), videoKey,
                            state.lastVideoName.value_or(QString()));
            co_return;
        case EpisodeUnlock::Action::LockDialog: {
            if (VideoPlayer* player = _player()) player->pause();
            const qint64 remaining = state.detail ? state.detail->leaveLockEp.value_or(0) : 0;
            const qint64 videoId = state.lastVideoId.value_or(0);
            const QString videoName = state.lastVideoName.value_or(QString());
            _appControl->showLockDialog(static_cast<int>(chargeMode), price, remaining,
                                        [self, index, dramaId, title, videoId, videoKey, videoName] {
                                            if (!self) return EpisodeUnlock::notBought();
                                            return self->_purchaseEpisode(index, dramaId, title, videoId,
                                                                          videoKey, videoName);
                                        });
            co_return;
        }
    }
}

void VideoLogic::purchaseEpisode(int index, qint64 dramaId, QString dramaName, qint64 videoId,
                                 QString videoKey, QString videoName) {
    _purchaseEpisode(index, dramaId, std::move(dramaName), videoId, std::move(videoKey),
                     std::move(videoName));
}

QCoro::Task<bool> VideoLogic::_purchaseEpisode(int index, qint64 dramaId, QString dramaName, qint64 videoId,
                                               QString videoKey, QString videoName) {
    QPointer<VideoLogic> self(this);
    const bool bought = co_await EpisodeUnlock::purchase(videoKey);
    if (!self || _closed || !bought) co_return bought;
    setCurrentIndex(index);
    // Refreshes the coin balance, then reloads this page on the bought episode.
    _appControl->getUserInfo(true);
    MarkUtils::selfPlayLog(dramaId, dramaName, positionSeconds(), videoId, videoName);
    co_return true;
}

void VideoLogic::getGuessLikeList() {
    _getGuessLikeList();
}

QCoro::Task<> VideoLogic::_getGuessLikeList() {
    QPointer<VideoLogic> self(this);
    const std::optional<QList<ContentData>> list = co_await GuessLikeList::load();
    if (!self || !list) co_return;
    state.guessLikeList = *list;
    emit guessLikeListChanged();
}

void VideoLogic::tapGuessLike(int index) {
    if (index < 0 || index >= state.guessLikeList.size()) return;
    getVideoDetail(state.guessLikeList[index].unionKey.value_or(QString()), 0);
}

void VideoLogic::handleCollect(qint64 targetId) {
    _handleCollect(targetId);
}

QCoro::Task<> VideoLogic::_handleCollect(qint64 targetId) {
    QPointer<VideoLogic> self(this);
    const ExtResult<CommonStringEntity> result =
        co_await ApiCommonService::instance().handleCollect(targetId);
    if (!self) co_return;
    if (result.hasError) {
        ToastUtil::showError(*result.error);
        co_return;
    }
    if (!result.data.data || !state.detail) co_return;
    state.detail->isCollect = *result.data.data == QStringLiteral("收藏成功");
    update({videoView});
}

void VideoLogic::handleReportVideo(QString content, qint64 targetId, QString title) {
    _handleReportVideo(std::move(content), targetId, std::move(title));
}

QCoro::Task<> VideoLogic::_handleReportVideo(QString content, qint64 targetId, QString title) {
    const ExtResult<CommonStringEntity> result =
        co_await ApiCommonService::instance().handleReportVideo(content, targetId, title);
    if (result.hasError) {
        ToastUtil::showError(*result.error);
    } else {
        ToastUtil::showToast(QStringLiteral("举报成功"));
    }
}

void VideoLogic::tapCollect() {
    if (_appControl->isLogin()) {
        handleCollect(state.detail ? state.detail->dramaId.value_or(0) : 0);
        return;
    }
    if (VideoPlayer* player = _player()) player->pause();
    _appControl->showLoginDialog();
}

void VideoLogic::tapReport() {
    if (VideoPlayer* player = _player()) player->pause();
    QVariantList reasons;
    for (const ReportModel& reason : _appControl->reportReasons)
        reasons.append(reason.title.value_or(QString()));
    DialogUtils::showCommonDialog(
        DialogHost::Dialog::Report,
        {{QStringLiteral("logic"), QVariant::fromValue(static_cast<QObject*>(this))},
         {QStringLiteral("reasons"), reasons},
         {QStringLiteral("dramaTitle"), state.detail ? state.detail->title.value_or(QString()) : QString()}});
}

void VideoLogic::submitReport() {
    handleReportVideo(state.reportController, state.detail ? state.detail->dramaId.value_or(0) : 0,
                      _appControl->reportReason);
    DialogHost::instance().close();
}

void VideoLogic::chooseReportReason(const QString& title) {
    _appControl->reportReason = title;
}

void VideoLogic::tapMemberTip() {
    if (!_appControl->isLogin()) {
        _appControl->showLoginDialog();
        return;
    }
    if (_appControl->isVip()) {
        if (_appControl->hotList.isEmpty()) return;
        const QString key = _appControl->hotList.first().unionKey.value_or(QString());
        if (!key.isEmpty()) getVideoDetail(key);
        return;
    }
    _appControl->setPayAgreed(false);
    _appControl->showVipDialog();
}

void VideoLogic::tapBack() {
    _appControl->backFromVideo = true;
    Router::instance().replace(QStringLiteral("/home"));
}

void VideoLogic::restartEpisode() {
    if (VideoPlayer* player = _player()) player->seekTo(0);
    _hintTimer->stop();
    _setResumeHint(QString());
}

void VideoLogic::_setResumeHint(const QString& hint) {
    if (_resumeHint == hint) return;
    _resumeHint = hint;
    emit resumeHintChanged();
}

void VideoLogic::_recordPosition() {
    const VideoPlayer* player = _player();
    if (!player || !_openedVideoId) return;
    // 0 is also what an idle player reads: the second before is kept.
    const qint64 position = player->positionSeconds();
    if (position > 0) {
        _lastPosition = position;
        PlayPositionStore::instance().record(*_openedVideoId, position, player->durationSeconds());
    }
    if (++_ticksSinceSave >= ticksPerSave) {
        _ticksSinceSave = 0;
        PlayPositionStore::instance().save();
    }
}

void VideoLogic::_considerPrefetch() {
    const VideoPlayer* player = _player();
    const QList<PlayletInfoVideos> videos = _videos();
    // Only while the player holds the episode on screen.
    if (_prefetchDecided || !player || !_openedVideoId || state.currentIndex < 0 ||
        state.currentIndex >= videos.size() || videos[state.currentIndex].videoId != _openedVideoId)
        return;
    const qint64 position = player->positionSeconds();
    const qint64 duration = player->durationSeconds();
    if (duration <= 0 || duration - position > NextEpisodeRule::prefetchWindowSeconds) return;
    _prefetchDecided = true;
    if (!NextEpisodeRule::prefetchNow(videos, state.currentIndex, _appControl->continuousPlay(),
                                      _appControl->isLogin(), _appControl->isVip(), position, duration))
        return;
    const int next = state.currentIndex + 1;
    _prefetchNext(next, videos[next].videoKey.value_or(QString()));
}

// The same request the advance makes, only earlier; nothing is recorded or tracked until it plays.
QCoro::Task<> VideoLogic::_prefetchNext(int index, QString videoKey) {
    QPointer<VideoLogic> self(this);
    const int round = _prefetchRound;
    const ExtResult<PlayUrlEntity> result = co_await ApiVideoService::instance().getPlayUrl(videoKey);
    if (!self || _closed || round != _prefetchRound || result.hasError || !result.data.data) co_return;
    VideoPlayer* player = _player();
    if (!player || !player->prefetch(result.data.data->playUrl.value_or(QString()))) co_return;
    _prefetched = Prefetched{index, videoKey, result};
    qCInfo(lcVideo) << "episode" << index + 1 << "prefetched";
}

void VideoLogic::_dropPrefetch() {
    ++_prefetchRound;
    if (!_prefetched) return;
    _prefetched.reset();
    if (VideoPlayer* player = _player()) player->dropPrefetch();
}

void VideoLogic::_onPlayerFailed() {
    qCInfo(lcVideo) << "playback lost at" << _lastPosition << "s; reconnecting";
    _dropPrefetch();
    _setRetrying(true, playbackFailed);
    _reopen();
}

// Opens the episode on screen again where it stopped, with a fresh address: the old one may have expired
// while the network was away.
QCoro::Task<> VideoLogic::_reopen() {
    QPointer<VideoLogic> self(this);
    const int request = _playRequest;
    const int attempt = _failures++;
    co_await _waitToRetry(attempt);
    if (!self || _closed || request != _playRequest) co_return;
    const QList<PlayletInfoVideos> videos = _videos();
    if (state.currentIndex < 0 || state.currentIndex >= videos.size()) co_return;
    const QString videoKey = videos[state.currentIndex].videoKey.value_or(QString());
    const ExtResult<PlayUrlEntity> result = co_await ApiVideoService::instance().getPlayUrl(videoKey);
    if (!self || _closed || request != _playRequest) co_return;
    VideoPlayer* player = _player();
    if (result.hasError || !result.data.data || !player) {
        if (result.hasError) _failureText = result.error->toString();
        _toastIfTapped();
        _reopen();
        co_return;
    }
    state.playUrl = result.data.data->playUrl.value_or(QString());
    const qint64 videoId = state.videoId.value_or(0);
    QPointer<VideoLogic> owner(this);
    const bool accepted = player->open(state.playUrl, _lastPosition, [owner, videoId, request] {
        if (!owner || owner->_closed || request != owner->_playRequest) return;
        owner->_failures = 0;
        owner->_setRetrying(false);
        owner->_playWhenOpened(videoId, 0);
    });
    if (!accepted) _reopen();
}

void VideoLogic::_onStalled(bool stalled) {
    if (stalled) {
        _stallTimer->start();
        return;
    }
    _stallTimer->stop();
    _setStallShown(false);
}

QCoro::Task<> VideoLogic::_waitToRetry(int attempt) {
    QTimer wait;
    wait.setSingleShot(true);
    _retryWait = &wait;
    wait.start(ReconnectSchedule::delay(attempt));
    co_await wait;
}

void VideoLogic::_onPlayTapped() {
    if (!_retrying) return;
    // A tap tries again at once (the back end may be back); only if that try fails too does the user hear
    // why nothing plays.
    _tappedWhileDown = true;
    if (_retryWait) _retryWait->start(0);
}

void VideoLogic::_toastIfTapped() {
    if (!_tappedWhileDown) return;
    _tappedWhileDown = false;
    ToastUtil::showToast(_failureText.isEmpty() ? playbackFailed : _failureText);
}

void VideoLogic::_setRetrying(bool retrying, const QString& failure) {
    if (retrying && !failure.isEmpty()) _failureText = failure;
    if (!retrying) _tappedWhileDown = false;
    if (_retrying == retrying) return;
    const bool was = reconnecting();
    _retrying = retrying;
    if (was != reconnecting()) emit reconnectingChanged();
}

void VideoLogic::_setStallShown(bool shown) {
    if (_stallShown == shown) return;
    const bool was = reconnecting();
    _stallShown = shown;
    if (was != reconnecting()) emit reconnectingChanged();
}

void VideoLogic::setCurrentIndex(int index) {
    if (state.currentIndex == index) return;
    state.currentIndex = index;
    emit currentIndexChanged();
}

void VideoLogic::setGroupIndex(int index) {
    if (state.groupIndex == index) return;
    state.groupIndex = index;
    emit groupIndexChanged();
}

void VideoLogic::setReportText(const QString& text) {
    if (state.reportController == text) return;
    state.reportController = text;
    emit reportTextChanged();
}

QVariantList VideoLogic::guessLikeModel() const {
    return GuessLikeList::tiles(state.guessLikeList);
}

QString VideoLogic::playerTitle() const {
    return VideoWidget::playerTitle(state.detail, state.currentIndex);
}

QVariantMap VideoLogic::detailModel() const {
    if (!state.detail) return {};
    const PlayletInfoData& detail = *state.detail;
    return {{QStringLiteral("title"), detail.title.value_or(QString())},
            {QStringLiteral("coverImg"), detail.coverImg.value_or(QString())},
            {QStringLiteral("totalEp"), detail.totalEp.value_or(0)},
            {QStringLiteral("tags"), QStringList(detail.tags.value_or(QList<QString>{}))},
            {QStringLiteral("details"), detail.details.value_or(QString())},
            {QStringLiteral("isCollect"), detail.isCollect.value_or(false)}};
}

QStringList VideoLogic::groupLabels() const {
    return VideoWidget::titlesList(static_cast<int>(_videos().size()), VideoWidget::groupSize);
}

QVariantList VideoLogic::episodeTiles() const {
    const QList<PlayletInfoVideos> videos = _videos();
    const QList<QList<int>> groups =
        VideoWidget::titleViewList(static_cast<int>(videos.size()), VideoWidget::groupSize);
    // A group chosen on a longer drama shows no tiles here.
    if (state.groupIndex < 0 || state.groupIndex >= groups.size()) return {};
    const qint64 chargeMode = state.detail->chargeMode.value_or(0);
    QVariantList tiles;
    for (int number : groups[state.groupIndex]) {
        const PlayletInfoVideos& video = videos[number - 1];
        const bool isCurrent = number == state.currentIndex + 1;
        tiles.append(QVariantMap{
            {QStringLiteral("number"), number},
            {QStringLiteral("sortId"), video.sortId.value_or(0)},
            {QStringLiteral("isCurrent"), isCurrent},
            {QStringLiteral("lockTag"), EpisodeGroupItemView::lockTag(video, isCurrent, chargeMode)}});
    }
    return tiles;
}

QString VideoLogic::memberTipCaption() const {
    return VideoWidget::memberTipCaption(_appControl->isVip());
}

qint64 VideoLogic::positionSeconds() const {
    const VideoPlayer* player = _player();
    return player ? player->positionSeconds() : 0;
}

VideoPlayer* VideoLogic::_player() const {
    return qobject_cast<VideoPlayer*>(_appControl->player);
}

void VideoLogic::_copySwitchRecord() {
    state.lastDramaName = state.dramaName;
    state.lastVideoName = state.videoName;
    state.lastVideoId = state.videoId;
    state.lastDramaId = state.dramaId;
}

QList<PlayletInfoVideos> VideoLogic::_videos() const {
    return state.detail ? state.detail->videos.value_or(QList<PlayletInfoVideos>{})
                        : QList<PlayletInfoVideos>{};
}
