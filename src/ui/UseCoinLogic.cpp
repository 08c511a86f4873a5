/*
 * Loads the coin records page by page and turns each into a row of label, empty middle text and
 * signed amount. A small table of trade types supplies both label and sign.
 */
#include "UseCoinLogic.h"

#include <QPointer>

#include "ApiUserService.h"

namespace {
struct TradeType {
    qint64 code;
    const char* label;
    bool incoming;
};

// The codes have gaps, 4 and 8 among them, so entries are found by code and not by position.
const TradeType tradeTypes[] = {
    {1, "解锁视频", false}, {2, "充值", true},     {3, "系统赠送", true},  {5, "每日签到", true},
    {6, "广告任务", true},  {7, "每日任务", true}, {9, "免费释放", false},
};

const TradeType* find(const std::optional<qint64>& code) {
    if (!code) return nullptr;
    for (const TradeType& type : tradeTypes) {
        if (type.code == *code) return &type;
    }
    return nullptr;
}
}  // namespace

QString UseCoinLogic::tradeLabel(const std::optional<qint64>& coinTradeType) {
    const TradeType* type = find(coinTradeType);
    return type ? QString::fromUtf8(type->label) : QString();
}

QString UseCoinLogic::tradeSign(const std::optional<qint64>& coinTradeType) {
    const TradeType* type = find(coinTradeType);
    // A missing or unlisted code gets "-", and its label is empty.
    return type && type->incoming ? QStringLiteral("+") : QStringLiteral("-");
}

RecordRow UseCoinLogic::row(const CoinDetailList& record) {
    // Both kinds of coins count together: 30 and 20 under code 2 read "+50".
    const qint64 coins = record.coinQty.value_or(0) + record.freeCoinQty.value_or(0);
    return {tradeLabel(record.coinTradeType), QString(),
            tradeSign(record.coinTradeType) + QString::number(coins)};
}

QCoro::Task<> UseCoinLogic::fetchPlayletHistory(int page) {
    QPointer<UseCoinLogic> self(this);
    const int ticket = pageRequested(page);
    const auto result = co_await ApiUserService::instance().fetchCoinDetail(page);
    // The pointer is tested first because isCurrent is a member call. An answer whose ticket is no
    // longer current is dropped.
    if (!self || !isCurrent(ticket)) co_return;
    takeAnswer(page, result, &UseCoinLogic::row);
}
