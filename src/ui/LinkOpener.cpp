/*
 * Turns a link's text into an episode on the video page. _open parses the text, fetches the drama,
 * checks the episode number and lets EpisodeUnlock decide between playing, signing in, buying and
 * the lock dialog. Playing at once and a successful purchase both end in _show, which builds the
 * route arguments. A refused link, a failed request, a missing drama or a missing episode ends
 * earlier with a message.
 */
#include "LinkOpener.h"

#include <QLoggingCategory>
#include <QPointer>

#include "ApiVideoService.h"
#include "AppControl.h"
#include "EpisodeUnlock.h"
#include "Router.h"
#include "SharedPlayer.h"
#include "ToastUtil.h"
#include "VideoPlayer.h"

// The link itself is never written out: it is outside input and may carry anything.
Q_LOGGING_CATEGORY(lcLink, "tangliguo.link", QtInfoMsg)

void LinkOpener::open(const QString& text) {
    _open(text);
}

QString LinkOpener::noEpisodeText(int episode) {
    return QStringLiteral("这部剧没有第") + QString::number(episode) + QStringLiteral("集");
}

// The text is taken by value because a coroutine outlives its caller's statement: open returns at
// the first suspension, and a reference could dangle by then.
QCoro::Task<> LinkOpener::_open(QString text) {
    QPointer<LinkOpener> self(this);
    const DeepLink::Parsed parsed = DeepLink::parse(text);
    if (!parsed.target) {
        qCInfo(lcLink) << "link refused:" << parsed.problem;
        ToastUtil::showToast(parsed.problem);
        co_return;
    }
    const DeepLink::Target target = *parsed.target;
    const ExtResult<PlayletInfoEntity> result =
        co_await ApiVideoService::instance().getPlayInfo(target.dramaKey);
    if (!self) co_return;
    if (result.hasError()) {
        ToastUtil::showError(result.error());
        co_return;
    }
    if (!result.data().data) {
        ToastUtil::showToast(DeepLink::noDramaText());
        co_return;
    }
    PlayletInfoData drama = *result.data().data;
    // The page reads the key from its arguments; the answer may name none.
    drama.dramaKey = target.dramaKey;
    const QList<PlayletInfoVideos> videos = drama.videos.value_or(QList<PlayletInfoVideos>{});
    // Episodes count from 1 and the list from 0. In a drama of 12, episode 12 passes and becomes
    // index 11, while 13 is refused here; a drama without a video list refuses every episode from
    // 1 up.
    if (target.episode > videos.size()) {
        qCInfo(lcLink) << "link names an episode beyond the drama's" << videos.size();
        ToastUtil::showToast(noEpisodeText(target.episode));
        co_return;
    }
    const int index = target.episode - 1;
    const PlayletInfoVideos& video = videos[index];
    AppControl* appControl = AppControl::instance();
    // A drama that names no charge mode is decided as mode 0.
    switch (EpisodeUnlock::decide(*appControl, video, drama.chargeMode.value_or(0))) {
        case EpisodeUnlock::Action::Play:
            _show(drama, index, target.seconds);
            co_return;
        case EpisodeUnlock::Action::Login:
            // A tile tap signed out leaves the episode on screen playing under the dialog; so does a link.
            appControl->showLoginDialog();
            co_return;
        case EpisodeUnlock::Action::Purchase:
            co_await _purchase(drama, index, target.seconds);
            co_return;
        case EpisodeUnlock::Action::LockDialog: {
            _pause();
            const qint64 seconds = target.seconds;
            // The callback can run long after this coroutine has ended, so it holds copies of the
            // drama, index and second. If the opener is gone by then, it answers that nothing was
            // bought.
            EpisodeUnlock::showLockDialog(*appControl, drama, video, [self, drama, index, seconds] {
                if (!self) return EpisodeUnlock::notBought();
                return self->_purchase(drama, index, seconds);
            });
            co_return;
        }
    }
}

// The drama is taken by value since it is needed again after the purchase has been awaited. The
// index must lie within its videos, which _open has checked.
QCoro::Task<bool> LinkOpener::_purchase(PlayletInfoData drama, int index, qint64 seconds) {
    const QString videoKey =
        drama.videos.value_or(QList<PlayletInfoVideos>{})[index].videoKey.value_or(QString());
    const bool bought = co_await EpisodeUnlock::purchase(videoKey);
    // The user record is asked for again whether or not the purchase went through. From here on no
    // member of this object is used, _show being static, so no check of its lifetime is needed.
    if (AppControl* app = AppControl::instance()) app->session()->getUserInfo(false);
    if (bought) _show(drama, index, seconds);
    co_return bought;
}

QVariantMap LinkOpener::videoArguments(const PlayletInfoData& drama, int index, qint64 seconds) {
    // value() gives a default video for an index outside the list, and the fallbacks below then
    // apply. Index 4 gives the argument index 5, and the name 第5集 unless the video has its own
    // sortId.
    const PlayletInfoVideos video = drama.videos.value_or(QList<PlayletInfoVideos>{}).value(index);
    return {{QStringLiteral("dramaKey"), drama.dramaKey.value_or(QString())},
            {QStringLiteral("index"), index + 1},
            {QStringLiteral("dramaName"), drama.title.value_or(QString())},
            {QStringLiteral("videoName"),
             QStringLiteral("第") + QString::number(video.sortId.value_or(index + 1)) + QStringLiteral("集")},
            {QStringLiteral("videoId"), video.videoId.value_or(0)},
            {QStringLiteral("dramaId"), drama.dramaId.value_or(0)},
            {QStringLiteral("t"), seconds}};
}

void LinkOpener::_show(const PlayletInfoData& drama, int index, qint64 seconds) {
    Router::instance().showInPlace(QStringLiteral("/video"), videoArguments(drama, index, seconds));
}

void LinkOpener::_pause() {
    // There may be no player yet, and then there is nothing to pause.
    if (VideoPlayer* player = SharedPlayer::instance()->player()) player->pause();
}
