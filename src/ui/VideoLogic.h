#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QVariantList>
#include <QVariantMap>
#include <optional>

#include "Controller.h"
#include "VideoDetailState.h"

class AppControl;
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

private:
    QCoro::Task<> _getVideoDetail(QString dramaKey, std::optional<int> index);
    QCoro::Task<> _getVideoUrl(QString videoKey);
    QCoro::Task<> _switchTo(PlayletInfoVideos target, int index, bool pauseForLogin);
    QCoro::Task<> _purchaseEpisode(int index, qint64 dramaId, QString dramaName, qint64 videoId,
                                   QString videoKey, QString videoName);
    QCoro::Task<> _addPlayRecord(qint64 videoId, qint64 dramaId);
    QCoro::Task<> _getGuessLikeList();
    QCoro::Task<> _handleCollect(qint64 targetId);
    QCoro::Task<> _handleReportVideo(QString content, qint64 targetId, QString title);

    VideoPlayer* _player() const;
    void _copySwitchRecord();
    void _playWhenOpened();
    QList<PlayletInfoVideos> _videos() const;

    AppControl* _appControl;
    bool _closed = false;
};
