/*
 * Runs the recharge and unlock dialogs: which packages are offered and picked, which payment panel
 * shows, and when an order is placed. A pick sets _buysVip, and purchases lead through _placeOrder
 * into the OrderPipeline. A pick alone orders nothing until the user has agreed, and a dialog
 * opened through _showDialog takes the agreement back. Unlocking with coins goes another way:
 * showLockDialog stores a callback and unlockEpisode runs it.
 */
#include "PurchaseHelper.h"

#include <QPointer>

#include "ApiPurchaseService.h"
#include "Config.h"
#include "Session.h"
#include "ToastUtil.h"

PurchaseHelper::PurchaseHelper(Session& session, QObject* parent)
    : QObject(parent), _session(session), _orders(session) {
    // The payment panel depends on both the agreement and the order status, so both report through
    // payStateChanged.
    connect(&_orders, &OrderPipeline::orderStateChanged, this, &PurchaseHelper::payStateChanged);
}

PurchaseHelper::PayPanel PurchaseHelper::choosePayPanel(bool agreed, int orderStatus) {
    // The agreement is checked first: a paid order still shows the prompt in a dialog not yet
    // agreed to.
    if (!agreed) return PayPanel::Prompt;
    if (orderStatus == OrderPipeline::statusPaid) return PayPanel::Paid;
    if (orderStatus == OrderPipeline::statusFailed) return PayPanel::Failed;
    return PayPanel::Code;
}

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

void PurchaseHelper::setPayAgreed(bool agreed) {
    if (_payAgreed == agreed) return;
    _payAgreed = agreed;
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
        // An empty answer keeps the tiles and the pick already there.
        if (!answer.data || answer.data->isEmpty()) return;
        coinPackages = *answer.data;
        _coinTiles.setCoinPackages(coinPackages);
        _selectedCoinIndex = 0;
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
        _vipTiles.setVipPackages(vipPackages);
        // The coin pick is not cleared here; once both lists have loaded each can hold a pick, and
        // _buysVip decides which one pays.
        _selectedVipIndex = 0;
        emit selectionChanged();
    });
}

void PurchaseHelper::onTapCoinItem(int index) {
    if (index < 0 || index >= coinPackages.size()) return;
    _selectedVipIndex = -1;
    _selectedCoinIndex = index;
    _buysVip = false;
    emit selectionChanged();
    // The reset comes before the purchase, so the last order's paid or failed panel is gone while
    // the new one is placed.
    _orders.resetOrder();
    if (_payAgreed) purchaseCoin();
}

void PurchaseHelper::onTapVipItem(int index) {
    if (index < 0 || index >= vipPackages.size()) return;
    _selectedCoinIndex = -1;
    _selectedVipIndex = index;
    _buysVip = true;
    emit selectionChanged();
    _orders.resetOrder();
    if (_payAgreed) purchaseVip();
}

void PurchaseHelper::agreeAndPay() {
    // The prompt is gone once agreed; a tap that still reaches it must not start a second order.
    if (_payAgreed || !_hasPick(_buysVip)) return;
    _purchase();
    setPayAgreed(true);
}

void PurchaseHelper::payAgain() {
    // retry puts the status back to 0, so choosePayPanel moves from Failed to Code at once.
    _orders.retry();
    _purchase();
}

QCoro::Task<> PurchaseHelper::_purchase() {
    if (_buysVip) return purchaseVip();
    return purchaseCoin();
}

bool PurchaseHelper::_hasPick(bool isVip) const {
    // A package that came without an id cannot be ordered and counts as not picked.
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
    if (!_hasPick(isVip)) co_return;
    const qint64 id = isVip ? selectedVip().id.value_or(0) : selectedCoin().id.value_or(0);
    co_await _orders.placeOrder(isVip, id);
}

void PurchaseHelper::_showDialog(DialogHost::Dialog kind, QVariantMap properties) {
    setPayAgreed(false);
    DialogHost::instance().show(kind, std::move(properties));
}

void PurchaseHelper::showCoinDialog(bool resetOrder) {
    if (resetOrder) _orders.resetOrder();
    _buysVip = false;
    _showDialog(DialogHost::Dialog::Coin);
}

void PurchaseHelper::showVipDialog(bool resetOrder) {
    if (resetOrder) _orders.resetOrder();
    _buysVip = true;
    _showDialog(DialogHost::Dialog::Vip);
}

void PurchaseHelper::showLockDialog(int lockType, qint64 price, qint64 remaining,
                                    std::function<QCoro::Task<bool>()> onUnlock) {
    _orders.resetOrder();
    // Lock type 2 with enough coins gives CoinLockE, which opens UnlockConfirm with wholeDrama
    // true; with too few it gives CoinLock.
    const LockDialog dialog = chooseLockDialog(lockType, _session.isCoinEnough(price));
    // An unlisted lock type opens nothing and keeps the former callback, though the order state
    // has already been reset.
    if (dialog == LockDialog::None) return;
    // The coin dialogs open with no coin tile highlighted and buy coins until a VIP tile is picked.
    _buysVip = dialog == LockDialog::VipLock;
    if (dialog != LockDialog::VipLock) {
        _selectedCoinIndex = -1;
        emit selectionChanged();
    }
    _onUnlock = std::move(onUnlock);
    // The balance is read once, when the dialog opens; this map does not follow later changes.
    const QVariantMap properties{{QStringLiteral("price"), price},
                                 {QStringLiteral("remaining"), remaining},
                                 {QStringLiteral("wholeDrama"), lockType == 2},
                                 {QStringLiteral("balance"), _session.coinBalance()}};
    switch (dialog) {
        case LockDialog::CoinLockE:
            _showDialog(DialogHost::Dialog::UnlockConfirm, properties);
            break;
        case LockDialog::CoinLock:
            _showDialog(DialogHost::Dialog::CoinLock, properties);
            break;
        case LockDialog::VipLock:
            _showDialog(DialogHost::Dialog::VipLock, properties);
            break;
        case LockDialog::None:
            break;
    }
}

// Gives callers a plain void call; the dropped task runs on by itself.
void PurchaseHelper::unlockEpisode() {
    _unlockEpisode();
}

QCoro::Task<> PurchaseHelper::_unlockEpisode() {
    // Taps while a purchase runs would only buy the same episode again.
    if (!_onUnlock || _unlocking) co_return;
    QPointer<PurchaseHelper> self(this);
    _unlocking = true;
    // A copy, because another lock dialog may replace _onUnlock during the wait, and a lambda that
    // is a coroutine needs its captures alive until it ends.
    const std::function<QCoro::Task<bool>()> onUnlock = _onUnlock;
    const bool bought = co_await onUnlock();
    if (!self) co_return;
    // Cleared after a refusal too, so the user can try again.
    _unlocking = false;
    // A refusal keeps the confirmation open under the server's message.
    if (bought) DialogHost::instance().closeTop(DialogHost::Dialog::UnlockConfirm);
}
