#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <optional>

#include "ExtResult.h"
#include "LinkProbe.h"
#include "PlayUrlEntity.h"
#include "VideoDetailState.h"

class AppControl;
class QTimer;
class VideoPlayer;

// The waits of the video page's playback, in milliseconds.
struct PlaybackTimings {
    int positionTick = 1000;     // positions are read each tick and written every few
    int startHold = 300;         // between an opened file and its start
    int stallShownAfter = 1000;  // a short wait for data is normal; longer, the user is told
    int resumeHint = 5000;       // how long "从 mm:ss 继续播放" stays
    LinkProbeTimings linkProbe;  // how the back end's host is watched while playback waits for it
};

// One episode's playback on the video page: makes the shared player, fetches the episode's address and asks
// again while the back end is away, starts it after a short hold, keeps its position, fetches the next
// episode's address early near the end, and reopens the file where it stopped when the stream broke or waits
// visibly while it stalls. The page chooses the episode; this plays it and says when it ended.
class PlaybackSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video page")
    Q_PROPERTY(QObject* videoController READ videoController NOTIFY videoControllerChanged)
    Q_PROPERTY(QString resumeHint READ resumeHint NOTIFY resumeHintChanged)
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY reconnectingChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
public:
    // Tests shorten them before a page is made.
    static inline PlaybackTimings timings;
    // Written every other tick: a crash loses at most two seconds of the position.
    static constexpr int ticksPerSave = 2;

    // Reads the episode chosen from the page's record and writes the episode playing into it.
    PlaybackSession(VideoDetailState& state, QObject* parent);

    // The page is open: positions are followed.
    void start();
    // The page closes: the position is kept, the player paused, nothing more happens.
    void close();

    // Replaces the shared player, reporting the viewing in the old one.
    void replacePlayer();
    // Fetches the address of the episode chosen and opens it at startSeconds; true once it went to the
    // player with its record updated, false when the answer came to nothing or too late.
    QCoro::Task<bool> play(QString videoKey, qint64 startSeconds = 0);
    // What plays next without asking may have changed: an early address is forgotten and decided again.
    void forgetPrefetch();
    void dropPrefetch();

    VideoPlayer* player() const;
    QObject* videoController() const { return _state.videoController.data(); }
    // The shared player's position in whole seconds, 0 without a player.
    qint64 positionSeconds() const;
    // An episode is open and not paused (after its end, nothing plays until the next one opens).
    bool playing() const;
    // How far the episode the player holds was watched: its length once it played to its end, else its
    // position.
    qint64 watchedSeconds() const { return _completedAt.value_or(positionSeconds()); }
    // How far the episode that the last play() moved away from was watched. While the player still holds that
    // episode, its watched seconds.
    qint64 leftSeconds() const { return _leftSeconds.value_or(watchedSeconds()); }
    // "从 mm:ss 继续播放" for a few seconds after a drama resumed inside an episode; "" otherwise.
    QString resumeHint() const { return _resumeHint; }
    // "网络不稳定，正在重连…" shows over the last frame while playback waits for the network.
    bool reconnecting() const { return _retrying || _stallShown; }

    // The back end went away while the page acted for the episode on screen: the reconnecting note shows
    // while this waits out step `attempt` of the back-off; a tap on the player cuts the wait short, and the
    // wait after it tells the user why nothing plays.
    QCoro::Task<> waitForBackend(int attempt, const QString& failure);
    // The page's wait is over: the back end answered, or the user chose something else.
    void endWaitForBackend() { _setRetrying(false); }

    // "从头播放" on the resume hint.
    Q_INVOKABLE void restartEpisode();

    // The break reminder asks before playback goes on: from now on an episode that opens stays paused at
    // its start instead of starting. Released to go on, one held starts (one still opening starts as
    // usual); released to rest, the player pauses and the episode still opening stays paused too.
    void holdStarts();
    void releaseStarts(bool goOn);

signals:
    void videoControllerChanged();
    void resumeHintChanged();
    void reconnectingChanged();
    void playingChanged();
    // The episode on screen played to its end; its last second was kept.
    void episodeCompleted();
    // A position tick while the page is open.
    void ticked();

private slots:
    // Reads again whether an episode plays: the player paused or went on, or the episode opened or ended.
    void _updatePlaying();

private:
    void _onCompleted(bool completed);
    void _playWhenOpened(qint64 videoId, qint64 startSeconds, int request);
    void _recordPosition();
    void _considerPrefetch();
    QCoro::Task<> _prefetchNext(int index, QString videoKey);
    void _setResumeHint(const QString& hint);
    QCoro::Task<> _reopen();
    QCoro::Task<> _waitToRetry(int attempt);
    void _toastIfTapped();
    void _onPlayerFailed();
    void _onStalled(bool stalled);
    void _onPlayTapped();
    void _onCertificateRefused();
    void _setRetrying(bool retrying, const QString& failure = QString());
    void _setStallShown(bool shown);
    QCoro::Task<ExtResult<PlayUrlEntity>> _askPlayUrl(QString videoKey);
    void _followLink();
    void _onLinkReturned();
    void _copySwitchRecord();
    QList<PlayletInfoVideos> _videos() const;

    VideoDetailState& _state;
    AppControl* _appControl;
    const PlaybackTimings _timings;
    bool _closed = false;
    // What playingChanged() last told.
    bool _playing = false;
    // The episode whose file the player holds, once it opened: positions are recorded against it.
    std::optional<qint64> _openedVideoId;
    QTimer* _positionTimer;
    int _ticksSinceSave = 0;
    QString _resumeHint;
    QTimer* _hintTimer;
    // Every play-address request and reopen carries the number of the request it serves: a retry stops once
    // a later one started.
    int _playRequest = 0;
    bool _retrying = false;
    // The wait before the next try, cut short by a tap; the tap's toast waits for that try's outcome.
    QPointer<QTimer> _retryWait;
    bool _tappedWhileDown = false;
    QString _failureText;
    int _failures = 0;                   // failed reopens in a row
    bool _refused = false;               // the episode's certificate was refused
    qint64 _lastPosition = 0;            // the opened episode's last second seen, where a reopen starts
    qint64 _lastDuration = 0;            // its length as last seen
    std::optional<qint64> _completedAt;  // set once it played to its end
    std::optional<qint64> _leftSeconds;
    // The episode the player holds, as it was named when it opened: a drama load renames the page's record
    // before the player is replaced, and the replaced player's report is about this one.
    struct Viewing {
        qint64 dramaId = 0;
        QString dramaName;
        qint64 videoId = 0;
        QString videoName;
    };
    std::optional<Viewing> _held;
    bool _stallShown = false;
    QTimer* _stallTimer;
    // Starts held by the break reminder: while holding, and for the request that was on its way when the
    // viewer chose to rest; whether an opened episode was kept from starting.
    bool _holdingStarts = false;
    int _restRequest = -1;
    bool _startHeld = false;
    // Watches the back end while playback waits for the network: its return ends a wait at once.
    LinkProbe* _probe;
    int _slowAsks = 0;  // address requests out for longer than a moment
    // The next episode's address, asked for in the last seconds of the one on screen and queued in the
    // player, so that continuous play goes on without a gap. Used only by the advance at the end.
    struct Prefetched {
        int index = 0;
        QString videoKey;
        ExtResult<PlayUrlEntity> result;
    };
    std::optional<Prefetched> _prefetched;
    bool _prefetchDecided = false;  // once per episode
    int _prefetchRound = 0;         // a drop makes an answer still on its way count for nothing
};
