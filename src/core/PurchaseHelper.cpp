/*
 * Takes a picked package to a paid order through a chain of coroutines and keeps the state that
 * the dialogs show. _placeOrder() buys the package, getPayOrder() fetches the order, and
 * submitPayOrder() obtains the payment code and starts a timer that looks the order up until it is
 * paid or the lookups run out. A paid order starts a second timer that refreshes the user's info.
 * Each coroutine holds a QPointer to this object and checks it after waiting, since the object may
 * be destroyed meanwhile and its members must not be touched then.
 */
#include "PurchaseHelper.h"

#include <QLoggingCategory>
#include <QPointer>

#include "ApiPurchaseService.h"
#include "Config.h"
#include "DialogUtils.h"
#include "ToastUtil.h"

namespace {
Q_LOGGING_CATEGORY(lcPay, "tangliguo.pay", QtInfoMsg)

constexpr int maxOrderLookups = 30;
constexpr int userRefreshes = 5;
constexpr qint64 statusPaid = 10;
constexpr qint64 statusFailed = 30;
}  // namespace

// Both timers repeat, so the tick handlers have to stop them once their count is used up.
PurchaseHelper::PurchaseHelper(QObject* parent) : UserHelper(parent) {
    connect(&_orderPollTimer, &QTimer::timeout, this, &PurchaseHelper::_onOrderPollTick);
    connect(&_userPollTimer, &QTimer::timeout, this, &PurchaseHelper::_onUserPollTick);
}

// The agreement outranks the status: without it even a paid order (10) shows the prompt. Any
// status other than 10 and 30, such as the initial 0, shows the code.
PurchaseHelper::PayPanel PurchaseHelper::choosePayPanel(bool agreed, int orderStatus) {
    if (!agreed) return PayPanel::Prompt;
    if (orderStatus == statusPaid) return PayPanel::Paid;
    if (orderStatus == statusFailed) return PayPanel::Failed;
    return PayPanel::Code;
}

// The balance matters for types 1 and 2 only. With enough coins they lead to the unlock
// confirmation, otherwise to the dialog that sells coins.
PurchaseHelper::LockDialog PurchaseHelper::chooseLockDialog(int lockType, bool coinEnough) {
    switch (lockType) {
        case 1:
        case 2:
            return coinEnough ? LockDialog::CoinLockE : LockDialog::CoinLock;
        case 3:
            return LockDialog::VipLock;
        default:
            return LockDialog::None;
    }
}

// The sign is taken off first because -50 / 100 is 0 and would lose it: -50 becomes "-0.50" and
// then "-0.5". Only one trailing zero is cut, so 1205 stays "12.05" and a decimal always remains.
QString PurchaseHelper::formatAmount(qint64 cents) {
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = cents < 0 ? -cents : cents;
    const qint64 whole = magnitude / 100;
    const qint64 fraction = magnitude % 100;
    QString text = sign + QString::number(whole) + QLatin1Char('.') +
                   QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
    if (text.endsWith(QLatin1Char('0'))) text.chop(1);
    return text;
}

// The rows keep the order of coinPackages, because a tile's row number comes back as the index in
// onTapCoinItem(). Absent numbers are given as 0.
QVariantList PurchaseHelper::coinPackageList() const {
    QVariantList list;
    for (const CoinStoreData& item : coinPackages) {
        list.append(QVariantMap{{QStringLiteral("coinQty"), item.coinQty.value_or(0)},
                                {QStringLiteral("freeCoinQty"), item.freeCoinQty.value_or(0)},
                                {QStringLiteral("price"), item.price.value_or(0)}});
    }
    return list;
}

QVariantList PurchaseHelper::vipPackageList() const {
    QVariantList list;
    for (const VipStoreData& item : vipPackages) {
        list.append(QVariantMap{{QStringLiteral("vipName"), item.vipName.value_or(QString())},
                                {QStringLiteral("discountPrice"), item.discountPrice.value_or(0)},
                                {QStringLiteral("price"), item.price.value_or(0)}});
    }
    return list;
}

void PurchaseHelper::setPayAgreed(bool agreed) {
    if (_payAgreed == agreed) return;
    _payAgreed = agreed;
    emit payStateChanged();
}

void PurchaseHelper::setPayType(const QString& type) {
    if (_payType == type) return;
    _payType = type;
    emit payTypeChanged();
}

// Both values are set before the one signal, so a listener never sees a new status with an old
// finished flag.
void PurchaseHelper::_setOrderState(int status, bool finished) {
    if (_orderStatus == status && _orderFinished == finished) return;
    _orderStatus = status;
    _orderFinished = finished;
    emit payStateChanged();
}

QString PurchaseHelper::agreementUrl(bool isVip) const {
    if (isVip) return Config::instance().staticHost + QStringLiteral("/static/vip_privacy.html");
    return Config::instance().agreementsHost + QStringLiteral("/xieyi/index.html");
}

QCoro::Task<> PurchaseHelper::getCoinList() {
    QPointer<PurchaseHelper> self(this);
    const auto result = co_await ApiPurchaseService::instance().getCoinList();
    if (!self) co_return;
    result.yes([this](const CoinStoreEntity& answer) {
        // An empty answer keeps the earlier packages and their highlight. A filled one highlights
        // its first package and leaves the VIP index alone, so both kinds can have a highlight;
        // _buysVip then decides which is bought.
        if (!answer.data || answer.data->isEmpty()) return;
        coinPackages = *answer.data;
        _selectedCoinIndex = 0;
        emit packagesChanged();
        emit selectionChanged();
    });
}

QCoro::Task<> PurchaseHelper::getVIPList() {
    QPointer<PurchaseHelper> self(this);
    const auto result = co_await ApiPurchaseService::instance().getVipList();
    if (!self) co_return;
    result.yes([this](const VipStoreEntity& answer) {
        if (!answer.data || answer.data->isEmpty()) return;
        vipPackages = *answer.data;
        _selectedVipIndex = 0;
        emit packagesChanged();
        emit selectionChanged();
    });
}

void PurchaseHelper::onTapCoinItem(int index) {
    if (index < 0 || index >= coinPackages.size()) return;
    // A tap leaves one highlight across both kinds. _buysVip must follow it, as agreeAndPay() and
    // payAgain() go by that flag and not by the indexes.
    _selectedVipIndex = -1;
    _selectedCoinIndex = index;
    _buysVip = false;
    emit selectionChanged();
    _setOrderState(0, false);
    if (_payAgreed) purchaseCoin();
}

void PurchaseHelper::onTapVipItem(int index) {
    if (index < 0 || index >= vipPackages.size()) return;
    _selectedCoinIndex = -1;
    _selectedVipIndex = index;
    _buysVip = true;
    emit selectionChanged();
    _setOrderState(0, false);
    if (_payAgreed) purchaseVip();
}

void PurchaseHelper::agreeAndPay() {
    // The prompt is gone once agreed; a tap that still reaches it must not start a second order.
    if (_payAgreed || !_hasPick(_buysVip)) return;
    _purchase();
    setPayAgreed(true);
}

void PurchaseHelper::payAgain() {
    // Status 0 takes an agreed panel from Failed back to Code at once, while the new order is
    // still being placed.
    _orderStatus = 0;
    emit payStateChanged();
    _purchase();
}

QCoro::Task<> PurchaseHelper::_purchase() {
    if (_buysVip) return purchaseVip();
    return purchaseCoin();
}

bool PurchaseHelper::_hasPick(bool isVip) const {
    // With no valid index the selected package is an empty one, so a missing id covers both no
    // pick and a package that came without an id.
    const bool picked = isVip ? selectedVip().id.has_value() : selectedCoin().id.has_value();
    if (!picked) ToastUtil::showToast(QStringLiteral("请先选择套餐"));
    return picked;
}

QCoro::Task<> PurchaseHelper::purchaseCoin() {
    return _placeOrder(false);
}

QCoro::Task<> PurchaseHelper::purchaseVip() {
    return _placeOrder(true);
}

QCoro::Task<> PurchaseHelper::_placeOrder(bool isVip) {
    QPointer<PurchaseHelper> self(this);
    // Tile taps and payAgain() come here without a check of their own, so the pick is tested again
    // even though agreeAndPay() has done it.
    if (!_hasPick(isVip)) co_return;
    ApiPurchaseService& service = ApiPurchaseService::instance();
    // The id is read before the wait, so a later tap on another tile does not change what this
    // order buys.
    auto request = isVip ? service.purchaseVip(selectedVip().id.value_or(0))
                         : service.purchaseCoin(selectedCoin().id.value_or(0));
    const auto result = co_await std::move(request);
    if (!self) co_return;
    QString merchantOrderId;
    result.yes([&](const CommonStringEntity& answer) { merchantOrderId = answer.data.value_or(QString()); });
    result.no(ToastUtil::showError);
    if (merchantOrderId.isEmpty()) co_return;
    co_await getPayOrder(merchantOrderId);
}

QCoro::Task<> PurchaseHelper::getPayOrder(QString merchantOrderId) {
    QPointer<PurchaseHelper> self(this);
    const auto result = co_await ApiPurchaseService::instance().getPayOrder(merchantOrderId);
    if (!self) co_return;
    // _payOrder may still hold an earlier order, so this flag, not the member, tells whether there
    // is a new one to submit.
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

QCoro::Task<> PurchaseHelper::submitPayOrder() {
    QPointer<PurchaseHelper> self(this);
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
            // The limit counts UTF-8 bytes, not characters: 424 characters of three bytes make
            // 1272 and pass, while 425 make 1275 and end up here.
            qCWarning(lcPay) << "payment code too long for a QR code";
            _payOrder = order;
            emit payOrderChanged();
            // The timer may still be running for an earlier order.
            _orderPollTimer.stop();
            _setOrderState(int(statusFailed), true);
            ToastUtil::showToast(QStringLiteral("订单提交失败"));
            return;
        }
        _payOrder = order;
        emit payOrderChanged();
        _submitPay = *answer.data;
        emit submitPayChanged();
        startPolling(order.merchantOrderId.value_or(QString()));
    });
    result.no(ToastUtil::showError);
}

// Starting a running timer restarts it, so a new order takes over the poll with a full count. The
// first lookup comes one interval later: at 2000 ms the 30 lookups fall at 2 to 60 seconds, and
// the tick at 62 seconds stops the timer.
void PurchaseHelper::startPolling(const QString& merchantOrderId) {
    orderPollCount = 0;
    _polledOrderId = merchantOrderId;
    _pollFailureShown = false;
    _orderPollTimer.start(pollInterval);
}

void PurchaseHelper::_onOrderPollTick() {
    if (orderPollCount >= maxOrderLookups) {
        _orderPollTimer.stop();
        return;
    }
    ++orderPollCount;
    // The tick does not wait for the answer, so lookups overlap when one takes longer than the
    // interval.
    getPayCallback(_polledOrderId);
}

// The id is taken by value because the caller passes _polledOrderId, which startPolling() may
// change during the wait. With a reference the comparison below would always match.
QCoro::Task<> PurchaseHelper::getPayCallback(QString merchantOrderId) {
    QPointer<PurchaseHelper> self(this);
    const auto result = co_await ApiPurchaseService::instance().getPayOrder(merchantOrderId);
    if (!self) co_return;
    // A late answer for an order that is no longer shown must not mark the shown one paid or failed.
    if (merchantOrderId != _polledOrderId) co_return;
    result.yes([&](const OrderEntity& answer) {
        // An answer without data or status counts as 0, which changes nothing and lets the poll go
        // on.
        const qint64 status = answer.data ? answer.data->status.value_or(0) : 0;
        if (status == statusPaid) {
            // Overlapping lookups of one order may both answer paid: report it once.
            if (_paidOrderId == merchantOrderId) return;
            _paidOrderId = merchantOrderId;
            qCInfo(lcPay) << "order paid";
            _setOrderState(int(statusPaid), true);
            ToastUtil::showToast(QStringLiteral("充值成功"));
            _orderPollTimer.stop();
            startPolling2();
        } else if (status == statusFailed) {
            _setOrderState(int(statusFailed), true);
        }
    });
    result.no([this](const NetException& error) {
        if (_pollFailureShown) return;
        _pollFailureShown = true;
        ToastUtil::showError(error);
    });
}

// Resetting the count gives each paid order its full five refreshes, even if an earlier run has
// not ended.
void PurchaseHelper::startPolling2() {
    userPollCount = 0;
    _userPollTimer.start(pollInterval);
}

void PurchaseHelper::_onUserPollTick() {
    if (userPollCount >= userRefreshes) {
        _userPollTimer.stop();
        return;
    }
    ++userPollCount;
    getUserInfo(false);
}

// Setting the kind here makes agreeAndPay() buy coins even if a VIP tile was tapped last in
// another dialog. Without resetOrder the panel of the previous order stays.
void PurchaseHelper::showCoinDialog(bool resetOrder) {
    if (resetOrder) _setOrderState(0, false);
    _buysVip = false;
    DialogUtils::showCommonDialog(DialogHost::Dialog::Coin);
}

void PurchaseHelper::showVipDialog(bool resetOrder) {
    if (resetOrder) _setOrderState(0, false);
    _buysVip = true;
    DialogUtils::showCommonDialog(DialogHost::Dialog::Vip);
}

void PurchaseHelper::showLockDialog(int lockType, qint64 price, qint64 remaining,
                                    std::function<QCoro::Task<bool>()> onUnlock) {
    _setOrderState(0, false);
    const LockDialog dialog = chooseLockDialog(lockType, isCoinEnough(price));
    if (dialog == LockDialog::None) return;
    // The coin dialogs open with no coin tile highlighted and buy coins until a VIP tile is picked.
    _buysVip = dialog == LockDialog::VipLock;
    if (dialog != LockDialog::VipLock) {
        // With the coin highlight gone, agreeing before a tile is tapped only asks the user to
        // pick a package, so nothing is bought by default.
        _selectedCoinIndex = -1;
        emit selectionChanged();
    }
    // Stored before the dialog opens, since unlockEpisode() runs whatever is held here.
    _onUnlock = std::move(onUnlock);
    const QVariantMap properties{{QStringLiteral("price"), price},
                                 {QStringLiteral("remaining"), remaining},
                                 {QStringLiteral("wholeDrama"), lockType == 2},
                                 {QStringLiteral("balance"), coinBalance()}};
    switch (dialog) {
        case LockDialog::CoinLockE:
            DialogUtils::showCommonDialog(DialogHost::Dialog::UnlockConfirm, properties);
            break;
        case LockDialog::CoinLock:
            DialogUtils::showCommonDialog(DialogHost::Dialog::CoinLock, properties);
            break;
        case LockDialog::VipLock:
            DialogUtils::showCommonDialog(DialogHost::Dialog::VipLock, properties);
            break;
        case LockDialog::None:
            break;
    }
}

void PurchaseHelper::unlockEpisode() {
    _unlockEpisode();
}

QCoro::Task<> PurchaseHelper::_unlockEpisode() {
    // Taps while a purchase runs would only buy the same episode again.
    if (!_onUnlock || _unlocking) co_return;
    QPointer<PurchaseHelper> self(this);
    _unlocking = true;
    // The local copy keeps the callable and its captures alive during the wait, even if
    // showLockDialog() replaces the member.
    const std::function<QCoro::Task<bool>()> onUnlock = _onUnlock;
    const bool bought = co_await onUnlock();
    if (!self) co_return;
    // Cleared for a refusal too, so that the user can try again from the open confirmation.
    _unlocking = false;
    // A refusal keeps the confirmation open under the server's message.
    if (bought) DialogHost::instance().closeTop(DialogHost::Dialog::UnlockConfirm);
}
