#include "GuessLikeList.h"

#include "ApiVideoService.h"
#include "ToastUtil.h"

QCoro::Task<std::optional<QList<ContentData>>> GuessLikeList::load() {
    const ExtResult<ContentEntity> result = co_await ApiVideoService::instance().getLikeList();
    if (result.hasError()) {
        ToastUtil::showError(result.error());
        co_return std::nullopt;
    }
    if (!result.data().data || result.data().data->isEmpty()) co_return std::nullopt;
    co_return *result.data().data;
}

QVariantList GuessLikeList::tiles(const QList<ContentData>& list) {
    QVariantList tiles;
    for (const ContentData& entry : list) {
        tiles.append(QVariantMap{{QStringLiteral("id"), entry.id.value_or(0)},
                                 {QStringLiteral("unionKey"), entry.unionKey.value_or(QString())},
                                 {QStringLiteral("title"), entry.title.value_or(QString())},
                                 {QStringLiteral("details"), entry.details.value_or(QString())},
                                 {QStringLiteral("coverImg"), entry.coverImg.value_or(QString())},
                                 {QStringLiteral("totalEp"), entry.totalEp.value_or(0)}});
    }
    return tiles;
}
