/*
 * Turns taps on the video page into server requests, dialogs, toasts and signals, working on the
 * page state it shares by reference. The favourite mark and the member tip need an account and
 * lead to the login dialog without one. Requests run as coroutines that the tap does not wait for,
 * so their outcome shows later as a toast or a signal.
 */
#include "DramaActions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <utility>

#include "ApiCommonService.h"
#include "AppControl.h"
#include "DeepLink.h"
#include "DialogHost.h"
#include "PlaybackSession.h"
#include "ReportReasons.h"
#include "ToastUtil.h"
#include "VideoPlayer.h"
#include "VideoWidget.h"

DramaActions::DramaActions(VideoDetailState& state, PlaybackSession* session, QObject* parent)
    : QObject(parent), _state(state), _session(session), _appControl(AppControl::instance()) {}

void DramaActions::handleCollect(qint64 targetId) {
    _handleCollect(targetId);
}

QCoro::Task<> DramaActions::_handleCollect(qint64 targetId) {
    // The page may be destroyed while the request runs, so the guard is tested before _state, a
    // mere reference, is touched again.
    QPointer<DramaActions> self(this);
    const ExtResult<CommonStringEntity> result =
        co_await ApiCommonService::instance().handleCollect(targetId);
    if (!self) co_return;
    if (result.hasError()) {
        ToastUtil::showError(result.error());
        co_return;
    }
    if (!result.data().data || !_state.detail) co_return;
    // The mark follows the wording of the server's message: exactly this text sets it, and any
    // other successful answer clears it.
    _state.detail->isCollect = *result.data().data == QStringLiteral("收藏成功");
    emit collectChanged();
}

void DramaActions::handleReportVideo(QString content, qint64 targetId, QString title) {
    _handleReportVideo(std::move(content), targetId, std::move(title));
}

// The strings are taken by value so that they live in the coroutine's frame during the request. No
// member is used after the wait, so the object may be gone by then.
QCoro::Task<> DramaActions::_handleReportVideo(QString content, qint64 targetId, QString title) {
    const ExtResult<CommonStringEntity> result =
        co_await ApiCommonService::instance().handleReportVideo(content, targetId, title);
    if (result.hasError()) {
        ToastUtil::showError(result.error());
    } else {
        ToastUtil::showToast(QStringLiteral("举报成功"));
    }
}

void DramaActions::tapCollect() {
    if (_appControl->isLogin()) {
        handleCollect(_state.detail ? _state.detail->dramaId.value_or(0) : 0);
        return;
    }
    _pause();
    _appControl->showLoginDialog();
}

void DramaActions::tapReport() {
    _pause();
    DialogHost::instance().show(DialogHost::Dialog::Report,
                                {{QStringLiteral("logic"), QVariant::fromValue(static_cast<QObject*>(this))},
                                 {QStringLiteral("reasons"), ReportReasons::instance()->titles()},
                                 {QStringLiteral("dramaTitle"),
                                  _state.detail ? _state.detail->title.value_or(QString()) : QString()}});
}

// Passes the chosen reason as the title argument, not the drama's title, and closes the dialog
// without waiting for the answer.
void DramaActions::submitReport() {
    handleReportVideo(_state.reportController, _state.detail ? _state.detail->dramaId.value_or(0) : 0,
                      ReportReasons::instance()->chosen);
    DialogHost::instance().close();
}

void DramaActions::chooseReportReason(const QString& title) {
    ReportReasons::instance()->chosen = title;
}

void DramaActions::tapMemberTip() {
    if (!_appControl->isLogin()) {
        _appControl->showLoginDialog();
        return;
    }
    if (_appControl->isVip()) {
        const QList<PlayletContentInfoData>& hot = _appControl->catalogue()->hotList;
        // A member with an empty hot list, or whose first drama has no key, gets no reaction to
        // the tap.
        if (hot.isEmpty()) return;
        const QString key = hot.first().unionKey.value_or(QString());
        if (!key.isEmpty()) emit dramaAsked(key);
        return;
    }
    _appControl->store()->showVipDialog();
}

void DramaActions::setReportText(const QString& text) {
    // Setting the same text again emits nothing, which keeps a binding in both directions from
    // looping.
    if (_state.reportController == text) return;
    _state.reportController = text;
    emit reportTextChanged();
}

QString DramaActions::memberTipCaption() const {
    return VideoWidget::memberTipCaption(_appControl->isVip());
}

void DramaActions::_pause() {
    // The session may have no player, and then there is nothing to pause.
    if (VideoPlayer* player = _session->player()) player->pause();
}

QString DramaActions::episodeLink() const {
    // The state counts episodes from 0 and the link from 1: index 4 is passed on as 5.
    return DeepLink::make(_state.dramaKey, _state.currentIndex + 1, _session->positionSeconds());
}

void DramaActions::tapCopyLink() {
    if (_state.dramaKey.isEmpty()) return;
    QGuiApplication::clipboard()->setText(episodeLink());
    ToastUtil::showToast(QStringLiteral("链接已复制"));
}
