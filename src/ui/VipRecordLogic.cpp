/*
 * Fetches pages of VIP purchases and hands each answer to the base list, with row() turning a
 * record into display text.
 */
#include "VipRecordLogic.h"

#include <QPointer>

#include "ApiUserService.h"

RecordRow VipRecordLogic::row(const VipRecordListData& record) {
    return {QStringLiteral("¥") + QString::number(record.paidAmount.value_or(0)),
            QStringLiteral("有效日期：") + record.beginDate.value_or(QString()) + QStringLiteral("——") +
                record.endDate.value_or(QString()),
            record.vipPackageInfoName.value_or(QString())};
}

QCoro::Task<> VipRecordLogic::fetchVipHistory(int page) {
    QPointer<VipRecordLogic> self(this);
    // Taken before the wait, so that an answer is dropped if its ticket is no longer current or
    // the controller is gone.
    const int ticket = pageRequested(page);
    const auto result = co_await ApiUserService::instance().fetchVipHistory(page);
    if (!self || !isCurrent(ticket)) co_return;
    takeAnswer(page, result, &VipRecordLogic::row);
}
