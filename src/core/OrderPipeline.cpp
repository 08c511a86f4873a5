/*
 * Takes one purchase from placing the order to a confirmed payment. placeOrder gets a merchant
 * order id, getPayOrder fetches that order, submitPayOrder turns it into the code to draw, and
 * startPolling then looks the order up on a timer. A paid answer ends that poll and starts a
 * second one that refreshes the user. The coroutines can outlive the object, so they check a
 * QPointer after waiting, before they touch members. _polledOrderId and _paidOrderId decide which
 * late or overlapping answers still count.
 */
#include "OrderPipeline.h"

#include <QLoggingCategory>
#include <QPointer>

#include "ApiPurchaseService.h"
#include "Session.h"
#include "ToastUtil.h"

namespace {
Q_LOGGING_CATEGORY(lcPay, "tangliguo.pay", QtInfoMsg)

constexpr int maxOrderLookups = 30;
constexpr int userRefreshes = 5;
}  // namespace

OrderPipeline::OrderPipeline(Session& session, QObject* parent) : QObject(parent), _session(session) {
    connect(&_orderPollTimer, &QTimer::timeout, this, &OrderPipeline::_onOrderPollTick);
    connect(&_userPollTimer, &QTimer::timeout, this, &OrderPipeline::_onUserPollTick);
}

QString OrderPipeline::formatAmount(qint64 cents) {
    // The sign is taken off first because / and % would both carry it: -150 gives "-", 1 and 50,
    // so "-1.50", then "-1.5".
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = cents < 0 ? -cents : cents;
    const qint64 whole = magnitude / 100;
    const qint64 fraction = magnitude % 100;
    QString text = sign + QString::number(whole) + QLatin1Char('.') +
                   QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
    // Just one zero goes, so a decimal stays: 5 gives "0.05" and keeps both digits, 1000 gives
    // "10.00" and then "10.0".
    if (text.endsWith(QLatin1Char('0'))) text.chop(1);
    return text;
}

void OrderPipeline::setPayType(const QString& type) {
    if (_payType == type) return;
    _payType = type;
    emit payTypeChanged();
}

void OrderPipeline::_setOrderState(int status, bool finished) {
    if (_orderStatus == status && _orderFinished == finished) return;
    _orderStatus = status;
    _orderFinished = finished;
    emit orderStateChanged();
}

void OrderPipeline::retry() {
    _orderStatus = 0;
    emit orderStateChanged();
}

QCoro::Task<> OrderPipeline::placeOrder(bool isVip, qint64 packageId) {
    QPointer<OrderPipeline> self(this);
    ApiPurchaseService& service = ApiPurchaseService::instance();
    auto request = isVip ? service.purchaseVip(packageId) : service.purchaseCoin(packageId);
    const auto result = co_await std::move(request);
    if (!self) co_return;
    // An error and a success without an id both leave this empty, and the chain ends here; only
    // the error is told to the user.
    QString merchantOrderId;
    result.yes([&](const CommonStringEntity& answer) { merchantOrderId = answer.data.value_or(QString()); });
    result.no(ToastUtil::showError);
    if (merchantOrderId.isEmpty()) co_return;
    co_await getPayOrder(merchantOrderId);
}

// Replaces _payOrder, which submitPayOrder then reads; an error or an answer without data leaves
// the previous order in place and submits nothing.
QCoro::Task<> OrderPipeline::getPayOrder(QString merchantOrderId) {
    QPointer<OrderPipeline> self(this);
    const auto result = co_await ApiPurchaseService::instance().getPayOrder(merchantOrderId);
    if (!self) co_return;
    bool haveOrder = false;
    result.yes([&](const OrderEntity& answer) {
        if (!answer.data) return;
        _payOrder = *answer.data;
        haveOrder = true;
        emit payOrderChanged();
    });
    result.no(ToastUtil::showError);
    if (!haveOrder) co_return;
    co_await submitPayOrder();
}

QCoro::Task<> OrderPipeline::submitPayOrder() {
    QPointer<OrderPipeline> self(this);
    // Another pick may replace the order while this one is submitted: the code shown, the order polled and
    // the order the paid panel reads must stay one and the same.
    const OrderData order = _payOrder;
    const auto result =
        co_await ApiPurchaseService::instance().submitPayOrder(_payType, order.id, order.notifyUrl);
    if (!self) co_return;
    result.yes([&](const SubmitPayEntity& answer) {
        // A success without a submission result would leave the previous order's code on screen unexplained.
        if (!answer.data) {
            ToastUtil::showToast(QStringLiteral("订单提交失败"));
            return;
        }
        // A code that cannot be drawn cannot be paid: the order fails here instead of polling behind a blank
        // box.
        if (answer.data->displayContent.value_or(QString()).toUtf8().size() > qrCapacityBytes) {
            // The limit counts UTF-8 bytes, not characters: 424 three-byte characters take 1272
            // and fit, 425 take 1275 and end up here.
            qCWarning(lcPay) << "payment code too long for a QR code";
            _payOrder = order;
            emit payOrderChanged();
            _orderPollTimer.stop();
            _setOrderState(statusFailed, true);
            ToastUtil::showToast(QStringLiteral("订单提交失败"));
            return;
        }
        // Order first, then the code, then the poll, so that a handler of submitPayChanged already
        // finds the matching order.
        _payOrder = order;
        emit payOrderChanged();
        _submitPay = *answer.data;
        emit submitPayChanged();
        startPolling(order.merchantOrderId.value_or(QString()));
    });
    result.no(ToastUtil::showError);
}

// Starting an active QTimer restarts it, so a new order takes over the poll of the one before,
// with a full count and its own failure notice.
void OrderPipeline::startPolling(const QString& merchantOrderId) {
    orderPollCount = 0;
    _polledOrderId = merchantOrderId;
    _pollFailureShown = false;
    _orderPollTimer.start(pollInterval);
}

void OrderPipeline::_onOrderPollTick() {
    // With the default interval the 30 lookups go out from 2 to 60 seconds after the start, and
    // the tick at 62 seconds stops the timer.
    if (orderPollCount >= maxOrderLookups) {
        _orderPollTimer.stop();
        return;
    }
    ++orderPollCount;
    getPayCallback(_polledOrderId);
}

// The id is a copy: _polledOrderId may move on to another order during the wait, and the
// comparison below needs the id this lookup was sent with.
QCoro::Task<> OrderPipeline::getPayCallback(QString merchantOrderId) {
    QPointer<OrderPipeline> self(this);
    const auto result = co_await ApiPurchaseService::instance().getPayOrder(merchantOrderId);
    if (!self) co_return;
    // A late answer for an order that is no longer shown must not mark the shown one paid or failed.
    if (merchantOrderId != _polledOrderId) co_return;
    result.yes([&](const OrderEntity& answer) {
        const qint64 status = answer.data ? answer.data->status.value_or(0) : 0;
        if (status == statusPaid) {
            // Overlapping lookups of one order may both answer paid: report it once.
            if (_paidOrderId == merchantOrderId) return;
            _paidOrderId = merchantOrderId;
            qCInfo(lcPay) << "order paid";
            _setOrderState(statusPaid, true);
            ToastUtil::showToast(QStringLiteral("充值成功"));
            _orderPollTimer.stop();
            startPolling2();
        } else if (status == statusFailed) {
            _setOrderState(statusFailed, true);
        }
    });
    result.no([this](const NetException& error) {
        if (_pollFailureShown) return;
        _pollFailureShown = true;
        ToastUtil::showError(error);
    });
}

void OrderPipeline::startPolling2() {
    userPollCount = 0;
    _userPollTimer.start(pollInterval);
}

// Five refreshes go out, at 2 to 10 seconds by default, and the sixth tick stops the timer.
void OrderPipeline::_onUserPollTick() {
    if (userPollCount >= userRefreshes) {
        _userPollTimer.stop();
        return;
    }
    ++userPollCount;
    _session.getUserInfo(false);
}
