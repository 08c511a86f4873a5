#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QTimer>

#include "OrderEntity.h"
#include "SubmitPayEntity.h"

class Session;

// The road from a picked package to a paid order: purchase, order lookup, submission, the order poll and
// the user refreshes after payment. The payment area of the recharge and lock dialogs draws its state.
class OrderPipeline : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by PurchaseHelper")
    Q_PROPERTY(int orderStatus READ orderStatus NOTIFY orderStateChanged)
    Q_PROPERTY(bool orderFinished READ orderFinished NOTIFY orderStateChanged)
    Q_PROPERTY(QString payType READ payType WRITE setPayType NOTIFY payTypeChanged)
    Q_PROPERTY(QString qrContent READ qrContent NOTIFY submitPayChanged)
    Q_PROPERTY(QString paidAmount READ paidAmount NOTIFY payOrderChanged)
    Q_PROPERTY(bool paidIsVip READ paidIsVip NOTIFY payOrderChanged)
public:
    OrderPipeline(Session& session, QObject* parent = nullptr);

    static constexpr int statusPaid = 10;
    static constexpr int statusFailed = 30;
    // The most bytes a QR code holds at the level the dialogs draw (byte mode, level H, version 40).
    static constexpr int qrCapacityBytes = 1273;

    // The paid amount of an order, in cents, as yuan with at least one decimal: 600 → "6.0", 1990 → "19.9".
    static QString formatAmount(qint64 cents);

    // Period of both polls; tests shorten it.
    int pollInterval = 2000;
    int orderPollCount = 0;
    int userPollCount = 0;

    // Orders the package `packageId` of that kind and goes on to its payment code.
    QCoro::Task<> placeOrder(bool isVip, qint64 packageId);
    QCoro::Task<> getPayOrder(QString merchantOrderId);
    QCoro::Task<> submitPayOrder();
    void startPolling(const QString& merchantOrderId);
    QCoro::Task<> getPayCallback(QString merchantOrderId);
    void startPolling2();
    // Either poll still runs.
    bool isPolling() const { return _orderPollTimer.isActive() || _userPollTimer.isActive(); }

    // A new pick or a new dialog: the order state starts over.
    void resetOrder() { _setOrderState(0, false); }
    // The failed panel's refresh: back to the code while the new order is placed; the order stays finished.
    void retry();

    const OrderData& payOrder() const { return _payOrder; }
    const SubmitPayData& submitPay() const { return _submitPay; }
    int orderStatus() const { return _orderStatus; }
    bool orderFinished() const { return _orderFinished; }
    QString payType() const { return _payType; }
    void setPayType(const QString& type);
    QString qrContent() const { return _submitPay.displayContent.value_or(QString()); }
    QString paidAmount() const { return formatAmount(_payOrder.price.value_or(0)); }
    // An order without a subject counts as a coin order.
    bool paidIsVip() const { return _payOrder.subject.value_or(QString()).contains(QLatin1String("VIP")); }

signals:
    void orderStateChanged();
    void payTypeChanged();
    void submitPayChanged();
    void payOrderChanged();

private:
    void _setOrderState(int status, bool finished);
    void _onOrderPollTick();
    void _onUserPollTick();

    Session& _session;
    // One failed order lookup is told per poll run, not every tick.
    bool _pollFailureShown = false;
    OrderData _payOrder;
    QString _payType = QStringLiteral("alipay_qr");
    int _orderStatus = 0;
    bool _orderFinished = false;
    SubmitPayData _submitPay;
    QTimer _orderPollTimer;
    QTimer _userPollTimer;
    QString _polledOrderId;
    QString _paidOrderId;
};
