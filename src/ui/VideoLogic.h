#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QElapsedTimer>
#include <QSet>
#include <optional>

#include "BreakRule.h"
#include "Controller.h"
#include "DramaActions.h"
#include "DramaDetail.h"
#include "EpisodeTileModel.h"
#include "GuessLikeModel.h"
#include "MiniPlayer.h"
#include "PlaybackSession.h"
#include "PlayerKeys.h"
#include "ResumeRule.h"
#include "VideoDetailState.h"

class AppControl;
class VideoMediaSession;

// Controller of the video page: loads a drama, chooses the episode to play (from the route, a tap, a key, the
// end of the one before), decides what a locked episode needs, and keeps the guesses. Its session plays the
// episode chosen; its actions keep the favourite mark, reports and the member tip.
class VideoLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by its route")
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int groupIndex READ groupIndex WRITE setGroupIndex NOTIFY groupIndexChanged)
    Q_PROPERTY(GuessLikeModel* guessLikeList READ guessLikeList CONSTANT)
    Q_PROPERTY(QString playerTitle READ playerTitle NOTIFY titleChanged)
    Q_PROPERTY(DramaDetail* detail READ detail CONSTANT)
    Q_PROPERTY(QStringList groupLabels READ groupLabels NOTIFY groupLabelsChanged)
    Q_PROPERTY(EpisodeTileModel* tiles READ tiles CONSTANT)
    Q_PROPERTY(PlaybackSession* session READ session CONSTANT)
    Q_PROPERTY(DramaActions* actions READ actions CONSTANT)
    Q_PROPERTY(PlayerKeys* keys READ keys CONSTANT)
    Q_PROPERTY(QString timeLeft READ timeLeft NOTIFY timeLeftChanged)
    Q_PROPERTY(MiniPlayer* mini READ mini CONSTANT)
public:
    explicit VideoLogic(QObject* parent = nullptr);

    void onInit() override;
    void onReady() override;
    void onClose() override;
    // The top bar's hot list opens another drama while this page is on top.
    void onReturn(const QVariantMap& arguments, Return how) override;

    void getVideoDetail(QString dramaKey, std::optional<int> index = std::nullopt);
    void getVideoUrl(QString videoKey);
    void initPlay();
    void addPlayRecord(qint64 videoId, qint64 dramaId);
    Q_INVOKABLE void getGuessLikeList();

    // Taps forwarded by the view.
    Q_INVOKABLE void tapEpisode(int number);
    // The episode after the one on screen, as a tap on its tile.
    Q_INVOKABLE void tapNextEpisode();
    Q_INVOKABLE void tapGuessLike(int index);
    Q_INVOKABLE void tapBack();

    VideoDetailState state;

    int currentIndex() const { return state.currentIndex; }
    void setCurrentIndex(int index);
    int groupIndex() const { return state.groupIndex; }
    void setGroupIndex(int index);
    GuessLikeModel* guessLikeList() const { return _guessLike; }
    QString playerTitle() const;
    DramaDetail* detail() const { return _detail; }
    QStringList groupLabels() const;
    // The tiles of the group chosen.
    EpisodeTileModel* tiles() const { return _tiles; }
    PlaybackSession* session() const { return _session; }
    DramaActions* actions() const { return _actions; }
    // The page's keyboard.
    PlayerKeys* keys() const { return _keys; }
    // What is left of the drama from the episode on screen ("还剩 7 集 · 约 12 分钟"); "" without a drama.
    QString timeLeft() const { return _timeLeft; }
    // The small window on top that can show the player instead of the page.
    MiniPlayer* mini() const { return _mini; }

signals:
    void currentIndexChanged();
    void groupIndexChanged();
    void titleChanged();
    void groupLabelsChanged();
    void timeLeftChanged();

private:
    QCoro::Task<> _getVideoDetail(QString dramaKey, std::optional<int> index);
    QCoro::Task<> _getVideoUrl(QString videoKey, qint64 startSeconds = 0);
    QCoro::Task<> _switchTo(PlayletInfoVideos target, int index, bool pauseForLogin);
    QCoro::Task<bool> _purchaseEpisode(int index, qint64 dramaId, QString dramaName, qint64 videoId,
                                       QString videoKey, QString videoName);
    QCoro::Task<> _unlockAutomatically(int index, bool pauseForLogin, qint64 dramaId, QString dramaName,
                                       qint64 videoId, QString videoKey, QString videoName);
    void _bought(int index, qint64 dramaId, const QString& dramaName, qint64 videoId,
                 const QString& videoName);
    void _chooseAnew();
    void _setDetail(PlayletInfoData detail);
    QCoro::Task<> _addPlayRecord(qint64 videoId, qint64 dramaId);
    QCoro::Task<> _getGuessLikeList();

    void _onEpisodeCompleted();
    void _onTick();
    void _updateTimeLeft();
    // Whether the break reminder stops playback before it goes on by itself into `next`.
    bool _breakDue(const PlayletInfoVideos& next);
    QCoro::Task<> _askBreak(int minutes);
    void _redraw();
    void _showTiles();
    void _pause();
    ResumeRule::Decision _resumeAt(const QList<PlayletInfoVideos>& videos) const;
    QList<PlayletInfoVideos> _videos() const;

    AppControl* _appControl;
    PlaybackSession* _session;
    DramaActions* _actions;
    DramaDetail* _detail;
    EpisodeTileModel* _tiles;
    GuessLikeModel* _guessLike;
    PlayerKeys* _keys;
    MiniPlayer* _mini;
    // The desktop's media controls, while the page is open.
    VideoMediaSession* _mediaSession = nullptr;
    bool _closed = false;
    // The second a link asked for, taken by the next drama load instead of the one last seen.
    std::optional<qint64> _askedSeconds;
    QString _timeLeft;
    // Continuous play since the page opened, on the page's own clock.
    BreakRule _breakRule;
    QElapsedTimer _clock;
    bool _breakAsking = false;
    // Counts the choices of an episode or a drama: an automatic unlock waiting for the back end gives up once
    // another was made.
    int _choice = 0;
    bool _unlockWaiting = false;
    // Episodes whose automatic purchase is on its way: a second decision for one of them sends nothing.
    QSet<QString> _purchasing;
};
