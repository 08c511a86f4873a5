#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QTimer>
#include <QVariantList>
#include <functional>

#include "CoinStoreEntity.h"
#include "OrderEntity.h"
#include "SubmitPayEntity.h"
#include "UserHelper.h"
#include "VipStoreEntity.h"

// Sells coin and VIP packages: the two package lists, the picked package, and the road from a pick to a
// paid order (purchase, order lookup, submission, order poll, user refreshes). The recharge and lock
// dialogs draw this state and call these operations only.
class PurchaseHelper : public UserHelper {
    Q_OBJECT
    Q_PROPERTY(QVariantList coinPackageList READ coinPackageList NOTIFY packagesChanged)
    Q_PROPERTY(QVariantList vipPackageList READ vipPackageList NOTIFY packagesChanged)
    Q_PROPERTY(int selectedCoinIndex READ selectedCoinIndex NOTIFY selectionChanged)
    Q_PROPERTY(int selectedVipIndex READ selectedVipIndex NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedVipName READ selectedVipName NOTIFY selectionChanged)
    Q_PROPERTY(bool payAgreed READ payAgreed WRITE setPayAgreed NOTIFY payStateChanged)
    Q_PROPERTY(int orderStatus READ orderStatus NOTIFY payStateChanged)
    Q_PROPERTY(bool orderFinished READ orderFinished NOTIFY payStateChanged)
    Q_PROPERTY(PayPanel payPanel READ payPanel NOTIFY payStateChanged)
    Q_PROPERTY(QString payType READ payType WRITE setPayType NOTIFY payTypeChanged)
    Q_PROPERTY(QString qrContent READ qrContent NOTIFY submitPayChanged)
    Q_PROPERTY(QString paidAmount READ paidAmount NOTIFY payOrderChanged)
    Q_PROPERTY(bool paidIsVip READ paidIsVip NOTIFY payOrderChanged)
    Q_PROPERTY(QString userAvatar READ userAvatar NOTIFY userInfoChanged)
    Q_PROPERTY(QString userNickname READ userNickname NOTIFY userInfoChanged)
public:
    explicit PurchaseHelper(QObject* parent = nullptr);

    // What the payment area of a recharge or lock dialog shows: the agreement prompt, the order's QR code,
    // or the paid or failed panel.
    enum class PayPanel { Prompt, Code, Paid, Failed };
    Q_ENUM(PayPanel)
    static PayPanel choosePayPanel(bool agreed, int orderStatus);

    // Which lock dialog a locked episode opens.
    enum class LockDialog { None, CoinLockE, CoinLock, VipLock };
    static LockDialog chooseLockDialog(int lockType, bool coinEnough);

    // The paid amount of an order, in cents, as yuan with at least one decimal: 600 → "6.0", 1990 → "19.9".
    static QString formatAmount(qint64 cents);

    QList<CoinStoreData> coinPackages;
    QList<VipStoreData> vipPackages;

    // The most bytes a QR code holds at the level the dialogs draw (byte mode, level H, version 40).
    static constexpr int qrCapacityBytes = 1273;

    // Period of both polls; tests shorten it.
    int pollInterval = 2000;
    int orderPollCount = 0;
    int userPollCount = 0;

    // The picked package is the one at its index; an empty package when none is picked.
    CoinStoreData selectedCoin() const {
        return _selectedCoinIndex >= 0 && _selectedCoinIndex < coinPackages.size()
                   ? coinPackages.at(_selectedCoinIndex)
                   : CoinStoreData{};
    }
    // Not QList::value(): GCC 12 takes its default argument's empty optionals for uninitialised.
    VipStoreData selectedVip() const {
        return _selectedVipIndex >= 0 && _selectedVipIndex < vipPackages.size()
                   ? vipPackages.at(_selectedVipIndex)
                   : VipStoreData{};
    }
    const OrderData& payOrder() const { return _payOrder; }
    const SubmitPayData& submitPay() const { return _submitPay; }

    QVariantList coinPackageList() const;
    QVariantList vipPackageList() const;
    int selectedCoinIndex() const { return _selectedCoinIndex; }
    int selectedVipIndex() const { return _selectedVipIndex; }
    QString selectedVipName() const { return selectedVip().vipName.value_or(QString()); }
    bool payAgreed() const { return _payAgreed; }
    void setPayAgreed(bool agreed);
    int orderStatus() const { return _orderStatus; }
    bool orderFinished() const { return _orderFinished; }
    PayPanel payPanel() const { return choosePayPanel(_payAgreed, _orderStatus); }
    QString payType() const { return _payType; }
    void setPayType(const QString& type);
    QString qrContent() const { return _submitPay.displayContent.value_or(QString()); }
    QString paidAmount() const { return formatAmount(_payOrder.price.value_or(0)); }
    // An order without a subject counts as a coin order.
    bool paidIsVip() const { return _payOrder.subject.value_or(QString()).contains(QLatin1String("VIP")); }

    QString userAvatar() const { return userInfo().avatar.value_or(QString()); }
    QString userNickname() const { return userInfo().nickname.value_or(QString()); }
    // The agreement page the payment area links to: the VIP one or the coin one.
    Q_INVOKABLE QString agreementUrl(bool isVip) const;

    QCoro::Task<> getCoinList();
    QCoro::Task<> getVIPList();

    // A tile tap: moves the highlight, and buys the package at once once the user has agreed.
    Q_INVOKABLE void onTapCoinItem(int index);
    Q_INVOKABLE void onTapVipItem(int index);
    // "同意并支付": buys the highlighted package of the kind picked last (the dialog's own kind when it
    // opens; coins in the coin lock). A second tap while agreed does nothing.
    Q_INVOKABLE void agreeAndPay();
    // The refresh picture of the failed panel: a new purchase of the highlighted package.
    Q_INVOKABLE void payAgain();

    QCoro::Task<> purchaseCoin();
    QCoro::Task<> purchaseVip();
    QCoro::Task<> getPayOrder(QString merchantOrderId);
    QCoro::Task<> submitPayOrder();
    void startPolling(const QString& merchantOrderId);
    QCoro::Task<> getPayCallback(QString merchantOrderId);
    void startPolling2();

    // The recharge dialogs. The user centre's entries also reset the order state (resetOrder).
    Q_INVOKABLE void showCoinDialog(bool resetOrder = false);
    Q_INVOKABLE void showVipDialog(bool resetOrder = false);
    // The lock dialog of a locked episode; onUnlock runs on "立即解锁" and answers whether the episode was
    // bought, which closes the confirmation.
    void showLockDialog(int lockType, qint64 price, qint64 remaining,
                        std::function<QCoro::Task<bool>()> onUnlock);
    Q_INVOKABLE void unlockEpisode();

signals:
    void packagesChanged();
    void selectionChanged();
    void payStateChanged();
    void payTypeChanged();
    void submitPayChanged();
    void payOrderChanged();

protected:
private:
    void _setOrderState(int status, bool finished);
    QCoro::Task<> _purchase();
    // Without a highlighted package of that kind nothing is sent: the user is asked to pick one.
    bool _hasPick(bool isVip) const;
    // Orders the picked package of that kind and goes on to its payment code.
    QCoro::Task<> _placeOrder(bool isVip);
    void _onOrderPollTick();
    void _onUserPollTick();
    QCoro::Task<> _unlockEpisode();

    int _selectedCoinIndex = -1;
    int _selectedVipIndex = -1;
    bool _buysVip = false;
    // One failed order lookup is told per poll run, not every tick.
    bool _pollFailureShown = false;
    OrderData _payOrder;
    QString _payType = QStringLiteral("alipay_qr");
    bool _payAgreed = false;
    int _orderStatus = 0;
    bool _orderFinished = false;
    SubmitPayData _submitPay;
    QTimer _orderPollTimer;
    QTimer _userPollTimer;
    QString _polledOrderId;
    QString _paidOrderId;
    std::function<QCoro::Task<bool>()> _onUnlock;
    bool _unlocking = false;
};
