#pragma once

#include <QtQml/qqmlregistration.h>

#include "RecordListLogic.h"
#include "VipRecordListEntity.h"

// The VIP purchases tab of the purchase records.
class VipRecordLogic : public RecordListLogic {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by the purchase records")
public:
    using RecordListLogic::RecordListLogic;

    // "¥" + paid amount, "有效日期：" + begin + "——" + end, the package's name.
    static RecordRow row(const VipRecordListData& record);

    QCoro::Task<> fetchVipHistory(int page);

protected:
    QCoro::Task<> fetchPage(int page) override { return fetchVipHistory(page); }
};
