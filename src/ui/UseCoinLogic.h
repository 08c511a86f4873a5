#pragma once

#include <QtQml/qqmlregistration.h>

#include <optional>

#include "CoinDetailEntity.h"
#include "RecordListLogic.h"

// The coin usage records: every coin movement with its trade type, coins in and coins spent.
class UseCoinLogic : public RecordListLogic {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by the user centre")
public:
    using RecordListLogic::RecordListLogic;

    // The label of a trade type; empty for a type without one.
    static QString tradeLabel(const std::optional<qint64>& coinTradeType);
    // Coins come in by recharge, gifts, sign-in and tasks ("+"); everything else spends them ("-").
    static QString tradeSign(const std::optional<qint64>& coinTradeType);
    // The label, and the sign before paid and free coins together.
    static RecordRow row(const CoinDetailList& record);

    QCoro::Task<> fetchPlayletHistory(int page);

protected:
    QCoro::Task<> fetchPage(int page) override { return fetchPlayletHistory(page); }
};
