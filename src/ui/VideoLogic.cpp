/*
 * Runs the video page: it loads a drama's detail, picks the episode and second to start at, and
 * moves on as episodes end, are tapped or are unlocked. A load goes through _getVideoDetail to
 * initPlay and _getVideoUrl; a tap or an episode's end goes through _switchTo, where EpisodeUnlock
 * decides between playing, signing in, buying and the lock dialog. The slow steps are coroutines,
 * so code that resumes after a wait first checks that the page still exists before touching it.
 * _choice counts loads and switches, which lets a newer one cancel an unlock that waits for the
 * back end.
 */
#include "VideoLogic.h"

#include <QLoggingCategory>
#include <QPointer>
#include <utility>

#include "ApiCommonService.h"
#include "ApiVideoService.h"
#include "AppControl.h"
#include "BreakPreferences.h"
#include "Config.h"
#include "DialogHost.h"
#include "DramaTimeLeft.h"
#include "EpisodeUnlock.h"
#include "GuessLikeList.h"
#include "MarkUtils.h"
#include "NextEpisodeRule.h"
#include "PlayPositionStore.h"
#include "PlayerFactory.h"
#include "ReconnectSchedule.h"
#include "Router.h"
#include "SharedPlayer.h"
#include "ToastUtil.h"
#include "Transport.h"
#include "VideoMediaSession.h"
#include "VideoPlayer.h"
#include "VideoWidget.h"

Q_LOGGING_CATEGORY(lcVideo, "tangliguo.video", QtInfoMsg)

namespace {
const QString videoView = QStringLiteral("video_view");

// A video without a sort number is labelled as episode 1; a sortId of 3 gives "第3集".
QString episodeLabel(const PlayletInfoVideos& video) {
    return QStringLiteral("第") + QString::number(video.sortId.value_or(1)) + QStringLiteral("集");
}

// Only declared here: the two specialisations below are the definitions, so a call with another
// type would not link.
template <class T>
std::optional<T> argument(const QVariantMap& arguments, const char* key);

// A missing key gives none rather than empty text, so that each caller picks its own default.
template <>
std::optional<QString> argument(const QVariantMap& arguments, const char* key) {
    const QVariant value = arguments.value(QString::fromLatin1(key));
    return value.isValid() && !value.isNull() ? std::optional(value.toString()) : std::nullopt;
}

// Also reads a number held as text: "12" gives 12. A missing key, an invalid value or text such as
// "abc" leaves `ok` false and gives none.
template <>
std::optional<qint64> argument(const QVariantMap& arguments, const char* key) {
    bool ok = false;
    const qint64 number = arguments.value(QString::fromLatin1(key)).toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}
}  // namespace

// _actions is built from _session and _mini from _keys. Members are initialised in the order the
// class declares them, so each must be declared after the one it takes.
VideoLogic::VideoLogic(QObject* parent)
    : Controller(parent),
      _appControl(AppControl::instance()),
      _session(new PlaybackSession(state, this)),
      _actions(new DramaActions(state, _session, this)),
      _detail(new DramaDetail(state.detail, this)),
      _tiles(new EpisodeTileModel(this)),
      _guessLike(new GuessLikeModel(this)),
      _keys(new PlayerKeys(this)),
      _mini(new MiniPlayer(_keys, this)),
      _breakRule(Config::instance().breakMinuteMs) {
    // The break rule is fed this clock's elapsed time, so the clock runs before the first tick can
    // arrive.
    _clock.start();
    connect(_session, &PlaybackSession::episodeCompleted, this, &VideoLogic::_onEpisodeCompleted);
    connect(_session, &PlaybackSession::ticked, this, &VideoLogic::_onTick);
    connect(_actions, &DramaActions::collectChanged, this, [this] { update({videoView}); });
    // No index is passed, so the current one is kept, and the load puts it back to 0 if the new
    // drama has no such episode.
    connect(_actions, &DramaActions::dramaAsked, this, [this](const QString& key) { getVideoDetail(key); });
    connect(_keys, &PlayerKeys::nextEpisodeAsked, this, &VideoLogic::tapNextEpisode);
    connect(_keys, &PlayerKeys::miniPlayerAsked, _mini, &MiniPlayer::toggle);
    connect(_session, &PlaybackSession::videoControllerChanged, _mini,
            [this] { _mini->setPlayerShown(_session->videoController() != nullptr); });
    // tapEpisode counts from 1 while the index counts from 0, so the current index is the number
    // of the episode before: index 4 is episode 5 and asks for 4. On the first episode it asks for
    // 0, which tapEpisode ignores.
    connect(_keys, &PlayerKeys::previousEpisodeAsked, this, [this] { tapEpisode(state.currentIndex); });
    connect(this, &Controller::refreshed, this, [this](const QString& id) {
        if (id == videoView) _redraw();
    });
    // Title, tiles and time left derive from the index, so they follow a change made through
    // setCurrentIndex; writing state.currentIndex directly would leave them stale.
    connect(this, &VideoLogic::currentIndexChanged, this, &VideoLogic::titleChanged);
    connect(this, &VideoLogic::currentIndexChanged, this, &VideoLogic::_showTiles);
    connect(this, &VideoLogic::currentIndexChanged, this, &VideoLogic::_updateTimeLeft);
    connect(this, &VideoLogic::groupIndexChanged, this, &VideoLogic::_showTiles);
    // The bars of the current tile mean that its episode plays: paused, they hold still.
    _tiles->setPlaying(false);
    connect(_session, &PlaybackSession::playingChanged, this,
            [this] { _tiles->setPlaying(_session->playing()); });
}

void VideoLogic::onInit() {
    // The drama's detail is asked for once the page has drawn: its connection is opened meanwhile.
    Transport::preconnect(Config::instance().host);
    // After an episode purchase the page reloads the drama on screen, which may no longer be the one it
    // was opened with; otherwise it only redraws.
    connect(_appControl->session(), &Session::loginStateViewUpdate, this, [this](bool isVideoLock) {
        // What plays next without asking may have changed with the user.
        _session->forgetPrefetch();
        if (isVideoLock) {
            getVideoDetail(state.dramaKey);
        } else {
            update({videoView});
        }
    });
    connect(_appControl, &AppControl::continuousPlayChanged, _session, &PlaybackSession::forgetPrefetch);
    _session->start();
    _mediaSession = new VideoMediaSession(this);
    _appControl->onEnterPage(QStringLiteral("video"), QStringLiteral("video"));
    getGuessLikeList();
    const QVariantMap arguments = Router::instance().arguments();
    const std::optional<qint64> index = argument<qint64>(arguments, "index");
    // Routes count episodes from 1 and the state from 0, so "index" 3 becomes 2. The list's length
    // is not known yet; _getVideoDetail puts an index outside it back to 0.
    setCurrentIndex(index ? static_cast<int>(*index - 1) : 0);
    state.dramaName = argument<QString>(arguments, "dramaName").value_or(QString());
    state.videoName = argument<QString>(arguments, "videoName");
    state.videoId = argument<qint64>(arguments, "videoId");
    state.dramaId = argument<qint64>(arguments, "dramaId");
    // Held until the next load, which takes it once.
    _askedSeconds = argument<qint64>(arguments, "t");
    MarkUtils::selfVideoClickLog(state.dramaId.value_or(0), state.dramaName, state.videoId.value_or(0),
                                 state.videoName.value_or(QString()));
}

void VideoLogic::onReady() {
    state.dramaKey = argument<QString>(Router::instance().arguments(), "dramaKey").value_or(QString());
    // Called without an index, so the load keeps the one onInit read from the route.
    getVideoDetail(state.dramaKey);
    // The engine module loads with the first video page, not at start-up, and while the drama's detail is on
    // its way: the player is made once it has come.
    if (!PlayerFactory::load()) qCWarning(lcVideo) << "the player module is missing";
}

void VideoLogic::onClose() {
    // Set first, so that a coroutine resuming while the object still exists stops before it works
    // on the closed page.
    _closed = true;
    _mini->pageClosed();
    delete std::exchange(_mediaSession, nullptr);
    _session->close();
    // The record names the episode by the last… fields and is skipped unless both ids are known.
    if (state.lastDramaId && state.lastVideoId) {
        MarkUtils::selfPlayLog(*state.lastDramaId, state.lastDramaName.value_or(QString()),
                               _session->positionSeconds(), *state.lastVideoId,
                               state.lastVideoName.value_or(QString()));
    }
    // The mark lives on the shared player because that outlasts this page.
    SharedPlayer::instance()->playUnreported = false;
}

void VideoLogic::onReturn(const QVariantMap& arguments, Return) {
    // A link names the episode and the second; the hot list names only the drama.
    const std::optional<qint64> index = argument<qint64>(arguments, "index");
    // Must precede the load, which takes the value before its first wait. Assigning without a "t"
    // in the route also clears an older request.
    _askedSeconds = argument<qint64>(arguments, "t");
    // Unlike the first load, a return passes 0 when the route names no episode, so the index of
    // the drama shown before is not carried over.
    getVideoDetail(argument<QString>(arguments, "dramaKey").value_or(QString()),
                   index ? static_cast<int>(*index - 1) : 0);
}

// The task is dropped on purpose: a QCoro task starts at the call and runs on without its handle,
// so the caller gets control back at the first wait.
void VideoLogic::getVideoDetail(QString dramaKey, std::optional<int> index) {
    _getVideoDetail(std::move(dramaKey), index);
}

QCoro::Task<> VideoLogic::_getVideoDetail(QString dramaKey, std::optional<int> index) {
    QPointer<VideoLogic> self(this);
    _chooseAnew();
    // Taken and emptied before the wait, so the second applies to this load alone; a load that
    // fails uses it up as well.
    const std::optional<qint64> asked = std::exchange(_askedSeconds, std::nullopt);
    const ExtResult<PlayletInfoEntity> result = co_await ApiVideoService::instance().getPlayInfo(dramaKey);
    // `self` is tested first, because _closed can be read only while the object exists.
    if (!self || _closed) co_return;
    if (result.hasError()) {
        ToastUtil::showError(result.error());
        co_return;
    }
    // Set only after the answer, so a failed request leaves the index on the episode on screen.
    if (index) setCurrentIndex(*index);
    if (!result.data().data) co_return;
    state.dramaKey = dramaKey;
    _setDetail(*result.data().data);
    const QList<PlayletInfoVideos> videos = _videos();
    if (videos.isEmpty()) {
        // Nothing can play: the page shows the drama and leaves the player idle.
        _pause();
        update({videoView});
        ToastUtil::showToast(QStringLiteral("该剧暂无可播放的剧集"));
        co_return;
    }
    // The list is not empty here, so the upper bound is at least 0 and the access below stays
    // inside it.
    const int first = qBound(0, index.value_or(0), static_cast<int>(videos.size()) - 1);
    state.videoId = videos[first].videoId;
    state.dramaId = state.detail->dramaId;
    state.videoName = episodeLabel(videos[first]);
    initPlay();
    // A route index outside the list plays the first episode.
    if (state.currentIndex < 0 || state.currentIndex >= videos.size()) setCurrentIndex(0);
    ResumeRule::Decision resume = _resumeAt(videos);
    // A second named by the route beats the stored position: "t" of 90 starts the chosen episode
    // at 90 even where the rule would have gone on to the next one.
    if (asked) resume = {ResumeRule::Start::Resume, *asked};
    if (resume.start == ResumeRule::Start::NextEpisode) setCurrentIndex(state.currentIndex + 1);
    // A group chosen on the drama before may not exist on this one: show the playing episode's.
    setGroupIndex(state.currentIndex / VideoWidget::groupSize);
    // Read after the index has settled, so that going on to the next episode loads that episode's
    // file.
    const QString videoKey = videos[state.currentIndex].videoKey.value_or(QString());
    co_await _getVideoUrl(videoKey, resume.seconds);
}

// Both the normal load and the reload after a waiting unlock store the detail here, so the cut of
// the tags holds for both.
void VideoLogic::_setDetail(PlayletInfoData detail) {
    state.detail = std::move(detail);
    // The record itself keeps at most three tags.
    if (state.detail->tags && state.detail->tags->size() > 3) state.detail->tags->resize(3);
}

// Needs state.currentIndex inside `videos`, which _getVideoDetail sees to just before. An episode
// without an id cannot be looked up in the position store and gets the default decision.
ResumeRule::Decision VideoLogic::_resumeAt(const QList<PlayletInfoVideos>& videos) const {
    const std::optional<qint64> videoId = videos[state.currentIndex].videoId;
    if (!videoId) return {};
    const bool nextPlayable =
        NextEpisodeRule::playsWithoutAsking(videos, state.currentIndex, _appControl->continuousPlay(),
                                            _appControl->isLogin(), _appControl->isVip());
    return ResumeRule::decide(PlayPositionStore::instance().find(*videoId), nextPlayable);
}

void VideoLogic::initPlay() {
    _session->replacePlayer();
}

void VideoLogic::getVideoUrl(QString videoKey) {
    _getVideoUrl(std::move(videoKey));
}

// Starts the file through the session, then records the viewing and redraws. When play() answers
// false both are left out, so an episode that did not start is not recorded as watched.
QCoro::Task<> VideoLogic::_getVideoUrl(QString videoKey, qint64 startSeconds) {
    QPointer<VideoLogic> self(this);
    const bool played = co_await _session->play(std::move(videoKey), startSeconds);
    if (!self || _closed || !played) co_return;
    // Relies on state.detail being set: _getVideoDetail and _switchTo reach this with an episode
    // taken from its list.
    addPlayRecord(state.videoId.value_or(0), state.detail->dramaId.value_or(0));
    update({videoView});
}

void VideoLogic::addPlayRecord(qint64 videoId, qint64 dramaId) {
    _addPlayRecord(videoId, dramaId);
}

// Touches no member after the wait, so it needs no guard against the page being gone; the result
// is not looked at.
QCoro::Task<> VideoLogic::_addPlayRecord(qint64 videoId, qint64 dramaId) {
    co_await ApiCommonService::instance().handleViewWatchedSubmit(videoId, dramaId);
}

void VideoLogic::_onEpisodeCompleted() {
    const QList<PlayletInfoVideos> videos = _videos();
    // A file fetched ahead is dropped when the next episode may no longer start unasked, for
    // instance once continuous play has been turned off.
    if (!NextEpisodeRule::playsWithoutAsking(videos, state.currentIndex, _appControl->continuousPlay(),
                                             _appControl->isLogin(), _appControl->isVip()))
        _session->dropPrefetch();
    // The last episode does not advance: with 24 episodes and index 23, 24 < 24 is false.
    if (_appControl->continuousPlay() && !videos.isEmpty() && state.currentIndex + 1 < videos.size()) {
        const int next = state.currentIndex + 1;
        // An episode that ends while the reminder is up (played on meanwhile) waits for the same answer.
        const bool askFirst = _breakAsking || _breakDue(videos[next]);
        if (askFirst) {
            // Also stops a file the player already went on into, at its first frame.
            _pause();
            // Must come before _switchTo, which runs at once up to its first wait and could
            // otherwise start the episode.
            _session->holdStarts();
        }
        _switchTo(videos[next], next, true);
        // With a reminder already up no second one opens; its answer releases the held start.
        if (askFirst && !_breakAsking) _askBreak(BreakPreferences::minutes());
    }
    if (videos.size() == state.currentIndex + 1) {
        MarkUtils::selfPlayEndLog(state.detail ? state.detail->dramaId.value_or(0) : 0);
    }
}

void VideoLogic::_onTick() {
    _breakRule.observe(_session->playing(), _clock.elapsed());
    _updateTimeLeft();
}

// Only where playback would go on by itself: a lock or a sign-in stops it and asks anyway.
bool VideoLogic::_breakDue(const PlayletInfoVideos& next) {
    // Brings the rule up to this moment, since the last tick lies a little back, and then applies
    // the interval chosen now, which may have changed during playback.
    _breakRule.observe(_session->playing(), _clock.elapsed());
    _breakRule.setIntervalMinutes(BreakPreferences::minutes());
    if (!_breakRule.dueAt(_clock.elapsed())) return false;
    const qint64 chargeMode = state.detail ? state.detail->chargeMode.value_or(0) : 0;
    const EpisodeUnlock::Action action = EpisodeUnlock::decide(*_appControl, next, chargeMode);
    return action == EpisodeUnlock::Action::Play || action == EpisodeUnlock::Action::Purchase;
}

// The next episode opens meanwhile and waits at its start; the advance's own records go as usual.
QCoro::Task<> VideoLogic::_askBreak(int minutes) {
    QPointer<VideoLogic> self(this);
    qCInfo(lcVideo) << "break reminder after" << minutes << "minutes";
    // Set before the wait: _onEpisodeCompleted reads it to hold an episode that ends under the
    // dialog.
    _breakAsking = true;
    const bool goOn = co_await DialogHost::instance().askBreak(BreakRule::message(minutes));
    if (!self || _closed) co_return;
    _breakAsking = false;
    // Only a yes begins a new interval, counted from the answer and not from when the dialog
    // appeared.
    if (goOn) _breakRule.restart(_clock.elapsed());
    _session->releaseStarts(goOn);
}

// Collects one length per episode: the player's own for the current one once known, else the
// duration stored with its watch position, else 0 for unknown. With the second of three episodes
// playing at 90 seconds, the first stored as 85 and the third unseen, the list is 85, 90, 0.
void VideoLogic::_updateTimeLeft() {
    const QList<PlayletInfoVideos> videos = _videos();
    QList<qint64> lengths;
    for (int i = 0; i < videos.size(); ++i) {
        const VideoPlayer* player = _session->player();
        if (i == state.currentIndex && player && player->durationSeconds() > 0) {
            lengths.append(player->durationSeconds());
            continue;
        }
        const std::optional<qint64> videoId = videos[i].videoId;
        const std::optional<PlayPositionStore::Entry> seen =
            videoId ? PlayPositionStore::instance().find(*videoId) : std::nullopt;
        lengths.append(seen ? seen->duration : 0);
    }
    const QString text = DramaTimeLeft::text(lengths, state.currentIndex, _session->positionSeconds());
    // This runs at every tick, so the view is told only when the text really changes.
    if (text == _timeLeft) return;
    _timeLeft = text;
    emit timeLeftChanged();
}

void VideoLogic::tapEpisode(int number) {
    const QList<PlayletInfoVideos> videos = _videos();
    // Numbers outside the list do nothing, which lets the previous and next keys ask for one
    // before the first or one past the last.
    if (number < 1 || number > videos.size()) return;
    // The episode tapped need not be the one fetched ahead.
    _session->dropPrefetch();
    _switchTo(videos[number - 1], number - 1, false);
}

void VideoLogic::tapNextEpisode() {
    // One step turns the index into a number and one moves on: index 4 is episode 5, so this asks
    // for 6.
    tapEpisode(state.currentIndex + 2);
}

// `target` is taken by value, since the coroutine may outlive the list it came from.
// `pauseForLogin` is true for the advance at an episode's end and false for a tap; an automatic
// unlock carries it along to its later retry.
QCoro::Task<> VideoLogic::_switchTo(PlayletInfoVideos target, int index, bool pauseForLogin) {
    QPointer<VideoLogic> self(this);
    const qint64 chargeMode = state.detail ? state.detail->chargeMode.value_or(0) : 0;
    const qint64 price = EpisodeUnlock::price(target);
    const EpisodeUnlock::Action action = EpisodeUnlock::decide(*_appControl, target, chargeMode);
    // Copied out before any wait, because a load may replace state.detail meanwhile and the
    // reports must still name the drama this switch began on.
    const qint64 dramaId = state.detail ? state.detail->dramaId.value_or(0) : 0;
    const QString title = state.detail ? state.detail->title.value_or(QString()) : QString();
    const QString videoKey = target.videoKey.value_or(QString());
    // The same episode already being bought: that purchase goes on for this choice too.
    if (action == EpisodeUnlock::Action::Purchase && _purchasing.contains(videoKey)) co_return;
    // Comes after the check above: counting a repeated tap as a new choice would make the running
    // purchase give up its wait for the back end.
    _chooseAnew();
    // The PLAY of an unlock names the episode on screen, which it moves away from.
    const qint64 videoId = state.videoId.value_or(0);
    const QString videoName = state.videoName.value_or(QString());
    switch (action) {
        case EpisodeUnlock::Action::Play: {
            // Moved before the file is asked for, so title and tiles follow the tap at once. The
            // other actions leave the index on the episode still on screen.
            setCurrentIndex(index);
            co_await _getVideoUrl(videoKey);
            if (!self || _closed) co_return;
            // By now the last… fields name the episode that was left, so the report reads them and
            // not the current ones.
            MarkUtils::selfPlayLog(dramaId, title, _session->leftSeconds(), state.lastVideoId.value_or(0),
                                   state.lastVideoName.value_or(QString()));
            co_return;
        }
        case EpisodeUnlock::Action::Login:
            // After a tap the episode on screen plays on behind the sign-in dialog; at an
            // episode's end playback is paused.
            if (pauseForLogin) _pause();
            _appControl->showLoginDialog();
            co_return;
        case EpisodeUnlock::Action::Purchase:
            // Not awaited: the purchase goes on by itself after this switch has ended.
            _unlockAutomatically(index, pauseForLogin, dramaId, title, videoId, videoKey, videoName);
            co_return;
        case EpisodeUnlock::Action::LockDialog: {
            _pause();
            const qint64 remaining = state.detail ? state.detail->leaveLockEp.value_or(0) : 0;
            // The callback may be called after the page is gone, so it holds the guarded pointer
            // and then answers "not bought".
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

// Buys on behalf of the lock dialog and returns the outcome to it. If the page closed meanwhile
// the true outcome is still returned, but the page is left alone.
QCoro::Task<bool> VideoLogic::_purchaseEpisode(int index, qint64 dramaId, QString dramaName, qint64 videoId,
                                               QString videoKey, QString videoName) {
    QPointer<VideoLogic> self(this);
    const bool bought = co_await EpisodeUnlock::purchase(videoKey);
    if (!self || _closed || !bought) co_return bought;
    _bought(index, dramaId, dramaName, videoId, videoName);
    co_return true;
}

// Bought without asking. While the back end is away it waits on the reconnect schedule, then decides again on
// the drama as the back end tells it now, which knows whether a purchase whose answer was lost went through.
QCoro::Task<> VideoLogic::_unlockAutomatically(int index, bool pauseForLogin, qint64 dramaId,
                                               QString dramaName, qint64 videoId, QString videoKey,
                                               QString videoName) {
    QPointer<VideoLogic> self(this);
    // Remembers which choice this purchase belongs to; a later load or switch raises _choice, and
    // the difference ends the wait below.
    const int choice = _choice;
    _purchasing.insert(videoKey);
    const ExtResult<bool> answer = co_await EpisodeUnlock::purchaseOrUnreachable(videoKey);
    if (!self || _closed) co_return;
    // Removed as soon as the answer is in: the retry below goes through _switchTo, which would
    // skip a key still listed as being bought.
    _purchasing.remove(videoKey);
    // An answer of false ends here without a retry; only a purchase left unanswered goes on to
    // wait.
    if (answer.hasSuccess()) {
        if (answer.data()) _bought(index, dramaId, dramaName, videoId, videoName);
        co_return;
    }
    qCInfo(lcVideo) << "episode purchase unanswered; waiting for the back end";
    QString failure = answer.error().toString();
    // The choice is compared before the first round too, as a new one may have been made during
    // the purchase. `attempt` counts the rounds for the reconnect schedule.
    for (int attempt = 0; choice == _choice; ++attempt) {
        // Tells _chooseAnew that there is a wait to end.
        _unlockWaiting = true;
        co_await _session->waitForBackend(attempt, failure);
        if (!self || _closed || choice != _choice) co_return;
        const ExtResult<PlayletInfoEntity> drama =
            co_await ApiVideoService::instance().getPlayInfo(state.dramaKey);
        if (!self || _closed || choice != _choice) co_return;
        // Only an unreachable back end leads to another round; a different error is shown and ends
        // the unlock.
        if (drama.hasError() && ReconnectSchedule::isUnreachable(drama.error().code)) {
            failure = drama.error().toString();
            continue;
        }
        // Cleared before the retry, whose _chooseAnew would otherwise end the wait a second time.
        _unlockWaiting = false;
        _session->endWaitForBackend();
        if (drama.hasError()) {
            ToastUtil::showError(drama.error());
            co_return;
        }
        if (!drama.data().data) co_return;
        _setDetail(*drama.data().data);
        update({videoView});
        const QList<PlayletInfoVideos> videos = _videos();
        // The fresh list may be shorter, so the index is checked again. _switchTo then decides
        // from the new record, whether the episode now plays or still has to be bought.
        if (index < videos.size()) _switchTo(videos[index], index, pauseForLogin);
        co_return;
    }
}

void VideoLogic::_bought(int index, qint64 dramaId, const QString& dramaName, qint64 videoId,
                         const QString& videoName) {
    // Moved first, because the reload that follows passes no index and plays the current one.
    setCurrentIndex(index);
    // Refreshes the coin balance, then reloads this page on the bought episode.
    _appControl->session()->getUserInfo(true);
    // The episode left is reported here, once: the reload replaces the player without reporting it again.
    MarkUtils::selfPlayLog(dramaId, dramaName, _session->watchedSeconds(), videoId, videoName);
    SharedPlayer::instance()->playUnreported = false;
}

// An automatic unlock still waiting for the back end is given up, and its note goes with it.
void VideoLogic::_chooseAnew() {
    // Raised even when nothing waits yet: a purchase still running compares the number after its
    // answer and then skips the wait.
    ++_choice;
    if (std::exchange(_unlockWaiting, false)) _session->endWaitForBackend();
}

void VideoLogic::getGuessLikeList() {
    _getGuessLikeList();
}

QCoro::Task<> VideoLogic::_getGuessLikeList() {
    QPointer<VideoLogic> self(this);
    const std::optional<QList<ContentData>> list = co_await GuessLikeList::load();
    // Without a list, the one already shown stays.
    if (!self || !list) co_return;
    // Kept in the state as well as in the model, since tapGuessLike looks up the tapped row there.
    state.guessLikeList = *list;
    _guessLike->setList(state.guessLikeList);
}

void VideoLogic::tapGuessLike(int index) {
    if (index < 0 || index >= state.guessLikeList.size()) return;
    // The 0 makes the new drama begin at its first episode instead of inheriting the current
    // index.
    getVideoDetail(state.guessLikeList[index].unionKey.value_or(QString()), 0);
}

void VideoLogic::tapBack() {
    Router::instance().backTo(QStringLiteral("/home"));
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

QString VideoLogic::playerTitle() const {
    return VideoWidget::playerTitle(state.detail, state.currentIndex);
}

QStringList VideoLogic::groupLabels() const {
    return VideoWidget::titlesList(static_cast<int>(_videos().size()), VideoWidget::groupSize);
}

// Announces what derives from the detail, which can change while the index stays the same and its
// signals stay silent.
void VideoLogic::_redraw() {
    _updateTimeLeft();
    _detail->redraw();
    _actions->redraw();
    emit groupLabelsChanged();
    emit titleChanged();
    _showTiles();
}

void VideoLogic::_showTiles() {
    const QList<PlayletInfoVideos> videos = _videos();
    const int count = static_cast<int>(videos.size());
    // If a group held 30 episodes, group 2 of a 70-episode drama would start at 60 and show the
    // remaining 10.
    const int first = state.groupIndex * VideoWidget::groupSize;
    // A group chosen on a longer drama shows no tiles here.
    const bool shown = state.groupIndex >= 0 && first < count;
    _tiles->show(videos, state.detail ? state.detail->chargeMode.value_or(0) : 0, state.currentIndex, first,
                 shown ? qMin(VideoWidget::groupSize, count - first) : 0);
}

void VideoLogic::_pause() {
    // There may be no player yet, as when the first drama loaded has no episodes.
    if (VideoPlayer* player = _session->player()) player->pause();
}

// A missing detail and a missing list both give an empty list, so callers need one test. The copy
// stays valid when state.detail is replaced while they still use it.
QList<PlayletInfoVideos> VideoLogic::_videos() const {
    return state.detail ? state.detail->videos.value_or(QList<PlayletInfoVideos>{})
                        : QList<PlayletInfoVideos>{};
}
