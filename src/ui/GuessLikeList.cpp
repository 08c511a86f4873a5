/*
 * Asks the server for the like list; a failure shows its message and an empty answer stays silent,
 * and both give nullopt, so a returned list is never empty.
 */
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
