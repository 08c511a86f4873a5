#pragma once

#include <QtQml/qqmlregistration.h>

#include "CoinHistoryEntity.h"
#include "RecordListLogic.h"

// The coin purchases tab of the purchase records.
class CoinRecordLogic : public RecordListLogic {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by the purchase records")
public:
    using RecordListLogic::RecordListLogic;

    // "¥" + price, "购买日期：" + paid time, "+" + coins.
    static RecordRow row(const CoinHistoryDataList& record);

    QCoro::Task<> fetchCoinHistory(int page);

protected:
    QCoro::Task<> fetchPage(int page) override { return fetchCoinHistory(page); }
};
