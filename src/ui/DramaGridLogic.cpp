#include "DramaGridLogic.h"

#include <QPointer>

#include "Router.h"
#include "ToastUtil.h"

namespace {
// The cell's description is where the user left the drama.
QList<PlayletContentInfoData> cells(QList<PlayletContentInfoData> dramas) {
    for (PlayletContentInfoData& drama : dramas) drama.details = DramaGridLogic::positionText(drama);
    return dramas;
}

std::optional<qint64> episodeOf(const PlayletContentInfoData& drama) {
    return drama.positionInfo ? drama.positionInfo->sortId : std::nullopt;
}
}  // namespace

QString DramaGridLogic::positionText(const PlayletContentInfoData& drama) {
    const std::optional<qint64> episode = episodeOf(drama);
    return episode ? QStringLiteral("观看至第%1集").arg(*episode) : QString();
}

QVariantMap DramaGridLogic::videoArguments(const PlayletContentInfoData& drama) {
    const qint64 episode = episodeOf(drama).value_or(1);
    QVariantMap arguments{{QStringLiteral("dramaKey"), drama.unionKey.value_or(QString())},
                          {QStringLiteral("index"), episode},
                          {QStringLiteral("dramaName"), drama.title.value_or(QString())},
                          {QStringLiteral("videoName"), QStringLiteral("第%1集").arg(episode)}};
    if (drama.positionInfo && drama.positionInfo->id)
        arguments.insert(QStringLiteral("videoId"), *drama.positionInfo->id);
    if (drama.id) arguments.insert(QStringLiteral("dramaId"), *drama.id);
    return arguments;
}

void DramaGridLogic::open(int index) {
    if (index < 0 || index >= _dramas.size()) return;
    Router::instance().replace(QStringLiteral("/video"), videoArguments(_dramas.at(index)));
}

QCoro::Task<> DramaGridLogic::clear() {
    QPointer<DramaGridLogic> self(this);
    const auto result = co_await sendClear();
    if (!self) co_return;
    if (!result.hasSuccess) {
        ToastUtil::showToast(QStringLiteral("清理失败"));
        co_return;
    }
    ToastUtil::showToast(QStringLiteral("清理成功"));
    co_await reload();
}

void DramaGridLogic::takeAnswer(int page, const ExtResult<PlayletContentInfoEntity>& result) {
    if (!result.hasSuccess) {
        pageFailed();
        return;
    }
    const QList<PlayletContentInfoData> rows = result.data.data.value_or(QList<PlayletContentInfoData>());
    if (page == 1) {
        _dramas = rows;
        _list.reset(cells(rows));
    } else {
        _dramas.append(rows);
        _list.append(cells(rows));
    }
    pageAnswered(page, rows.size());
}
