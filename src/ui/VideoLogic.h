#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

#include "Controller.h"
#include "ExtResult.h"
#include "PlayUrlEntity.h"
#include "PlayerKeys.h"
#include "ResumeRule.h"
#include "VideoDetailState.h"

class AppControl;
class QTimer;
class VideoMediaSession;
class VideoPlayer;

// Controller of the video page: loads a drama, plays one episode at a time in the shared player, moves on
// when an episode ends, decides what a locked episode needs, and keeps favourites, reports and guesses.
class VideoLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by its route")
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int groupIndex READ groupIndex WRITE setGroupIndex NOTIFY groupIndexChanged)
    Q_PROPERTY(QVariantList guessLikeList READ guessLikeModel NOTIFY guessLikeListChanged)
    Q_PROPERTY(QObject* videoController READ videoController NOTIFY videoControllerChanged)
    Q_PROPERTY(QString playerTitle READ playerTitle NOTIFY titleChanged)
    Q_PROPERTY(QVariantMap detail READ detailModel NOTIFY viewChanged)
    Q_PROPERTY(QStringList groupLabels READ groupLabels NOTIFY viewChanged)
    Q_PROPERTY(QVariantList episodeTiles READ episodeTiles NOTIFY episodesChanged)
    Q_PROPERTY(QString memberTipCaption READ memberTipCaption NOTIFY viewChanged)
    Q_PROPERTY(QString reportText READ reportText WRITE setReportText NOTIFY reportTextChanged)
    Q_PROPERTY(QString resumeHint READ resumeHint NOTIFY resumeHintChanged)
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY reconnectingChanged)
    Q_PROPERTY(PlayerKeys* keys READ keys CONSTANT)
public:
    explicit VideoLogic(QObject* parent = nullptr);

    void onInit() override;
    void onReady() override;
    void onClose() override;

    void getVideoDetail(QString dramaKey, std::optional<int> index = std::nullopt);
    void getVideoUrl(QString videoKey);
    void initPlay();
    void purchaseEpisode(int index, qint64 dramaId, QString dramaName, qint64 videoId, QString videoKey,
                         QString videoName);
    void addPlayRecord(qint64 videoId, qint64 dramaId);
    Q_INVOKABLE void getGuessLikeList();
    void handleCollect(qint64 targetId);
    void handleReportVideo(QString content, qint64 targetId, QString title);
    // The player's "completed" stream.
    void onCompleted(bool completed);

    // Taps forwarded by the view.
    Q_INVOKABLE void tapEpisode(int number);
    Q_INVOKABLE void tapGuessLike(int index);
    Q_INVOKABLE void tapCollect();
    Q_INVOKABLE void tapReport();
    Q_INVOKABLE void submitReport();
    // A reason picked in the report dialog; kept for the rest of the run.
    Q_INVOKABLE void chooseReportReason(const QString& title);
    Q_INVOKABLE void tapMemberTip();
    Q_INVOKABLE void tapBack();
    // "从头播放" on the resume hint.
    Q_INVOKABLE void restartEpisode();

    VideoDetailState state;

    int currentIndex() const { return state.currentIndex; }
    void setCurrentIndex(int index);
    int groupIndex() const { return state.groupIndex; }
    void setGroupIndex(int index);
    QVariantList guessLikeModel() const;
    QObject* videoController() const { return state.videoController.data(); }
    QString playerTitle() const;
    QVariantMap detailModel() const;
    QStringList groupLabels() const;
    QVariantList episodeTiles() const;
    QString memberTipCaption() const;
    QString reportText() const { return state.reportController; }
    void setReportText(const QString& text);
    // "从 mm:ss 继续播放" for a few seconds after a drama resumed inside an episode; "" otherwise.
    QString resumeHint() const { return _resumeHint; }
    // "网络不稳定，正在重连…" shows over the last frame while playback waits for the network.
    bool reconnecting() const { return _retrying || _stallShown; }

    // The page's keyboard.
    PlayerKeys* keys() const { return _keys; }

    // The shared player's position in whole seconds, 0 without a player.
    qint64 positionSeconds() const;

signals:
    void currentIndexChanged();
    void groupIndexChanged();
    void guessLikeListChanged();
    void videoControllerChanged();
    void titleChanged();
    void viewChanged();
    void episodesChanged();
    void reportTextChanged();
    void resumeHintChanged();
    void reconnectingChanged();

private:
    QCoro::Task<> _getVideoDetail(QString dramaKey, std::optional<int> index);
    QCoro::Task<> _getVideoUrl(QString videoKey, qint64 startSeconds = 0);
    QCoro::Task<> _switchTo(PlayletInfoVideos target, int index, bool pauseForLogin);
    QCoro::Task<bool> _purchaseEpisode(int index, qint64 dramaId, QString dramaName, qint64 videoId,
                                       QString videoKey, QString videoName);
    QCoro::Task<> _addPlayRecord(qint64 videoId, qint64 dramaId);
    QCoro::Task<> _prefetchNext(int index, QString videoKey);
    QCoro::Task<> _getGuessLikeList();
    QCoro::Task<> _handleCollect(qint64 targetId);
    QCoro::Task<> _handleReportVideo(QString content, qint64 targetId, QString title);

    VideoPlayer* _player() const;
    void _copySwitchRecord();
    void _playWhenOpened(qint64 videoId, qint64 startSeconds);
    ResumeRule::Decision _resumeAt(const QList<PlayletInfoVideos>& videos) const;
    void _recordPosition();
    void _considerPrefetch();
    void _dropPrefetch();
    void _setResumeHint(const QString& hint);
    QCoro::Task<> _reopen();
    QCoro::Task<> _waitToRetry(int attempt);
    void _toastIfTapped();
    void _onPlayerFailed();
    void _onStalled(bool stalled);
    void _onPlayTapped();
    void _setRetrying(bool retrying, const QString& failure = QString());
    void _setStallShown(bool shown);
    QList<PlayletInfoVideos> _videos() const;

    AppControl* _appControl;
    PlayerKeys* _keys;
    // The desktop's media controls, while the page is open.
    VideoMediaSession* _mediaSession = nullptr;
    bool _closed = false;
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
    int _failures = 0;         // failed reopens in a row
    bool _refused = false;     // the episode's certificate was refused
    qint64 _lastPosition = 0;  // the opened episode's last second seen, where a reopen starts
    bool _stallShown = false;
    QTimer* _stallTimer;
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
