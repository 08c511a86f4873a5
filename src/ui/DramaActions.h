#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>

#include "VideoDetailState.h"

class AppControl;
class PlaybackSession;

// What the user does to the drama on the video page besides watching it: the favourite mark, a report, and
// the member tip above the card.
class DramaActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video page")
    Q_PROPERTY(QString reportText READ reportText WRITE setReportText NOTIFY reportTextChanged)
    Q_PROPERTY(QString memberTipCaption READ memberTipCaption NOTIFY memberTipCaptionChanged)
public:
    // Acts on the drama in the page's record; pauses the session's player while a dialog asks.
    DramaActions(VideoDetailState& state, PlaybackSession* session, QObject* parent);

    void handleCollect(qint64 targetId);
    void handleReportVideo(QString content, qint64 targetId, QString title);

    // Taps forwarded by the view.
    Q_INVOKABLE void tapCollect();
    Q_INVOKABLE void tapReport();
    Q_INVOKABLE void submitReport();
    // A reason picked in the report dialog; kept for the rest of the run.
    Q_INVOKABLE void chooseReportReason(const QString& title);
    Q_INVOKABLE void tapMemberTip();
    // "复制链接": the link of the episode on screen at the second playing goes to the clipboard.
    Q_INVOKABLE void tapCopyLink();
    QString episodeLink() const;

    QString reportText() const { return _state.reportController; }
    void setReportText(const QString& text);
    QString memberTipCaption() const;
    // The page redraws: the user may have become a member meanwhile.
    void redraw() { emit memberTipCaptionChanged(); }

signals:
    void reportTextChanged();
    void memberTipCaptionChanged();
    // The favourite mark in the record changed.
    void collectChanged();
    // A member's tip opens this drama on the page.
    void dramaAsked(const QString& dramaKey);

private:
    QCoro::Task<> _handleCollect(qint64 targetId);
    QCoro::Task<> _handleReportVideo(QString content, qint64 targetId, QString title);
    void _pause();

    VideoDetailState& _state;
    PlaybackSession* _session;
    AppControl* _appControl;
};
