/*
 * Fetches pages of favourites for the shared drama grid and supplies the request that clears them.
 */
#include "CollectLogic.h"

#include <QPointer>

#include "ApiUserService.h"

QCoro::Task<> CollectLogic::fetchPlayletCollection(int page) {
    QPointer<CollectLogic> self(this);
    const int ticket = pageRequested(page);
    const auto result = co_await ApiUserService::instance().fetchPlayletCollection(page);
    // self must be tested first, because isCurrent is a member call.
    if (!self || !isCurrent(ticket)) co_return;
    takeAnswer(page, result);
}

QCoro::Task<ExtResult<QJsonValue>> CollectLogic::sendClear() {
    return ApiUserService::instance().delPlayletCollection();
}
