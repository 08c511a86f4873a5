/*
 * Fetches pages of the last week's watch history for the shared drama grid and supplies the
 * request that clears it.
 */
#include "HistoryLogic.h"

#include <QPointer>

#include "ApiUserService.h"
#include "DateUtil.h"

QCoro::Task<> HistoryLogic::fetchPlayletHistory(int page) {
    QPointer<HistoryLogic> self(this);
    const int ticket = pageRequested(page);
    // The clock is read once, so both ends of the range stay consistent across midnight.
    const QDateTime today = now();
    const auto result = co_await ApiUserService::instance().fetchPlayletHistory(
        DateUtil::toDay(today), page, pageSize, DateUtil::weekAgo(today));
    if (!self || !isCurrent(ticket)) co_return;
    takeAnswer(page, result);
}

QCoro::Task<ExtResult<QJsonValue>> HistoryLogic::sendClear() {
    return ApiUserService::instance().delPlayletHistory();
}
