/*
 * Fetches pages of coin purchases and turns each record into three display strings for the shared
 * record list.
 */
#include "CoinRecordLogic.h"

#include <QPointer>

#include "ApiUserService.h"

RecordRow CoinRecordLogic::row(const CoinHistoryDataList& record) {
    // A missing price shows as "¥0", whereas a missing coin total leaves a bare "+".
    return {QStringLiteral("¥") + QString::number(record.price.value_or(0)),
            QStringLiteral("购买日期：") + record.paidTime.value_or(QString()),
            QStringLiteral("+") + (record.totalCoinQty ? QString::number(*record.totalCoinQty) : QString())};
}

QCoro::Task<> CoinRecordLogic::fetchCoinHistory(int page) {
    QPointer<CoinRecordLogic> self(this);
    const int ticket = pageRequested(page);
    const auto result = co_await ApiUserService::instance().fetchCoinHistory(page);
    // Drops the answer if the controller is gone or the ticket is no longer current.
    if (!self || !isCurrent(ticket)) co_return;
    takeAnswer(page, result, &CoinRecordLogic::row);
}
