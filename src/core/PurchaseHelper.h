#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <functional>

#include "CoinStoreEntity.h"
#include "DialogHost.h"
#include "OrderPipeline.h"
#include "PackageListModel.h"
#include "VipStoreEntity.h"

class Session;

// Sells coin and VIP packages: the two package lists, the picked package, the payment agreement and the
// recharge and lock dialogs; its order pipeline takes a pick to a paid order. The dialogs draw this state
// and call these operations only.
class PurchaseHelper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppControl")
    Q_PROPERTY(OrderPipeline* orders READ orders CONSTANT)
    Q_PROPERTY(PackageListModel* coinPackageList READ coinPackageList CONSTANT)
    Q_PROPERTY(PackageListModel* vipPackageList READ vipPackageList CONSTANT)
    Q_PROPERTY(int selectedCoinIndex READ selectedCoinIndex NOTIFY selectionChanged)
    Q_PROPERTY(int selectedVipIndex READ selectedVipIndex NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedVipName READ selectedVipName NOTIFY selectionChanged)
    Q_PROPERTY(bool payAgreed READ payAgreed NOTIFY payStateChanged)
    Q_PROPERTY(PayPanel payPanel READ payPanel NOTIFY payStateChanged)
public:
    PurchaseHelper(Session& session, QObject* parent = nullptr);

    // What the payment area of a recharge or lock dialog shows: the agreement prompt, the order's QR code,
    // or the paid or failed panel.
    enum class PayPanel { Prompt, Code, Paid, Failed };
    Q_ENUM(PayPanel)
    static PayPanel choosePayPanel(bool agreed, int orderStatus);

    // Which lock dialog a locked episode opens.
    enum class LockDialog { None, CoinLockE, CoinLock, VipLock };
    static LockDialog chooseLockDialog(int lockType, bool coinEnough);

    OrderPipeline* orders() { return &_orders; }

    QList<CoinStoreData> coinPackages;
    QList<VipStoreData> vipPackages;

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

    PackageListModel* coinPackageList() { return &_coinTiles; }
    PackageListModel* vipPackageList() { return &_vipTiles; }
    int selectedCoinIndex() const { return _selectedCoinIndex; }
    int selectedVipIndex() const { return _selectedVipIndex; }
    QString selectedVipName() const { return selectedVip().vipName.value_or(QString()); }
    bool payAgreed() const { return _payAgreed; }
    void setPayAgreed(bool agreed);
    PayPanel payPanel() const { return choosePayPanel(_payAgreed, _orders.orderStatus()); }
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

    // The recharge dialogs. The user centre's entries also reset the order state (resetOrder).
    Q_INVOKABLE void showCoinDialog(bool resetOrder = false);
    Q_INVOKABLE void showVipDialog(bool resetOrder = false);
    // The lock dialog of a locked episode; onUnlock runs on "立即解锁" and answers whether the episode was
    // bought, which closes the confirmation.
    void showLockDialog(int lockType, qint64 price, qint64 remaining,
                        std::function<QCoro::Task<bool>()> onUnlock);
    Q_INVOKABLE void unlockEpisode();

signals:
    void selectionChanged();
    void payStateChanged();

private:
    // Every dialog of the store opens with its payment area at the prompt.
    void _showDialog(DialogHost::Dialog kind, QVariantMap properties = {});
    QCoro::Task<> _purchase();
    // Without a highlighted package of that kind nothing is sent: the user is asked to pick one.
    bool _hasPick(bool isVip) const;
    QCoro::Task<> _placeOrder(bool isVip);
    QCoro::Task<> _unlockEpisode();

    Session& _session;
    OrderPipeline _orders;
    PackageListModel _coinTiles;
    PackageListModel _vipTiles;
    int _selectedCoinIndex = -1;
    int _selectedVipIndex = -1;
    bool _buysVip = false;
    bool _payAgreed = false;
    std::function<QCoro::Task<bool>()> _onUnlock;
    bool _unlocking = false;
};
