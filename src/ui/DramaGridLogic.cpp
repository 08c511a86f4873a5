/*
 * Collects the pages of a drama grid and turns taps into navigation or clearing. Fetched pages
 * come in through takeAnswer(), which fills the records and the view's model alike. Clearing goes
 * from askClear() through the confirmation to sendClear(), then loads the list again.
 */
#include "DramaGridLogic.h"

#include <QPointer>

#include "DialogHost.h"
#include "Router.h"
#include "ToastUtil.h"

namespace {
std::optional<qint64> episodeOf(const PlayletContentInfoData& drama) {
    return drama.positionInfo ? drama.positionInfo->sortId : std::nullopt;
}
}  // namespace

QVariantMap DramaGridLogic::videoArguments(const PlayletContentInfoData& drama) {
    // A saved sortId of 7 opens index 7 under the name "第7集"; without a position or its sortId
    // both use 1.
    const qint64 episode = episodeOf(drama).value_or(1);
    QVariantMap arguments{{QStringLiteral("dramaKey"), drama.unionKey.value_or(QString())},
                          {QStringLiteral("index"), episode},
                          {QStringLiteral("dramaName"), drama.title.value_or(QString())},
                          {QStringLiteral("videoName"), QStringLiteral("第%1集").arg(episode)}};
    // An id the record lacks is left out of the map rather than passed as 0.
    if (drama.positionInfo && drama.positionInfo->id)
        arguments.insert(QStringLiteral("videoId"), *drama.positionInfo->id);
    if (drama.id) arguments.insert(QStringLiteral("dramaId"), *drama.id);
    return arguments;
}

void DramaGridLogic::open(int index) {
    if (index < 0 || index >= _dramas.size()) return;
    Router::instance().replace(QStringLiteral("/video"), videoArguments(_dramas.at(index)));
}

void DramaGridLogic::askClear() {
    _askClear();
}

QCoro::Task<> DramaGridLogic::_askClear() {
    QPointer<DramaGridLogic> self(this);
    const bool confirmed = co_await DialogHost::instance().confirm(clearQuestion());
    // The grid may be destroyed while the question is open, so the guard comes before any use of
    // members.
    if (!self || !confirmed) co_return;
    co_await clear();
}

QCoro::Task<> DramaGridLogic::clear() {
    QPointer<DramaGridLogic> self(this);
    const auto result = co_await sendClear();
    if (!self) co_return;
    if (!result.hasSuccess()) {
        ToastUtil::showToast(QStringLiteral("清理失败"));
        co_return;
    }
    ToastUtil::showToast(QStringLiteral("清理成功"));
    co_await reload();
}

void DramaGridLogic::takeAnswer(int page, const ExtResult<PlayletContentInfoEntity>& result) {
    if (!result.hasSuccess()) {
        pageFailed();
        return;
    }
    const QList<PlayletContentInfoData> rows = result.data().data.value_or(QList<PlayletContentInfoData>());
    // Page 1 replaces the rows and later pages extend them. Both lists must change alike, since
    // open() looks up the view's index in _dramas.
    if (page == 1) {
        _dramas = rows;
        _list.reset(rows);
    } else {
        _dramas.append(rows);
        _list.append(rows);
    }
    pageAnswered(page, rows.size());
}
