/*
 * Takes a payment order from creation to its single settlement. createOrder() stores it as waiting
 * with a limited lifetime; settle() moves it to paid or failed and, when paid, has credit() add
 * the coins or the membership inside the same transaction. The optional auto-pay thread goes
 * through settle() too, so it competes with requests on equal terms and the guarded status update
 * decides who wins. The mutex protects only the stop flag, not the database work.
 */
#include "PaymentService.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "Crypto.h"
#include "Database.h"
#include "TimeUtil.h"
#include "Transaction.h"

namespace {

constexpr int64_t orderLifetimeMs = 30 * 60 * 1000;

}  // namespace

// Keeps a reference, so the database must outlive this object, whose destructor may still wait for
// a settlement in progress.
PaymentService::PaymentService(Database& database) : database_(database) {}

PaymentService::~PaymentService() {
    {
        // Changing the flag under the mutex keeps the change from falling between the thread's
        // check and its sleep, where the notification would be missed.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Not joinable when auto-pay was never started. A running thread must be joined here, because
    // destroying a joinable std::thread terminates the process.
    if (autoPay_.joinable()) autoPay_.join();
}

// Any kind other than "coin" is looked up among the VIP packages.
std::optional<std::string> PaymentService::createOrder(int64_t userId, const std::string& kind,
                                                       int64_t packageId, const std::string& userIp) {
    std::string subject;
    int64_t price = 0;
    if (kind == "coin") {
        auto package =
            database_.prepare("SELECT coin_qty, free_coin_qty, price FROM coin_packages WHERE id = ?");
        package.bind(packageId);
        if (!package.step()) return std::nullopt;
        // Shows bought and free coins as one sum: 100 plus 20 reads "120金币".
        subject = "金币充值 " + std::to_string(package.integer(0) + package.integer(1)) + "金币";
        price = package.integer(2);
    } else {
        auto package = database_.prepare("SELECT name, discount_price FROM vip_packages WHERE id = ?");
        package.bind(packageId);
        if (!package.step()) return std::nullopt;
        // Clients tell a membership order from a coin order by "VIP" in its subject.
        subject = "VIP会员 " + package.text(0);
        price = package.integer(1);
    }
    const int64_t now = TimeUtil::nowMs();
    // The random digits keep apart orders created in the same millisecond.
    const std::string merchantOrderId = "TLG" + std::to_string(now) + Crypto::randomDigits(6);
    database_
        .prepare(
            "INSERT INTO orders(merchant_order_id, user_id, kind, package_id, subject, body, price, status, "
            "user_ip, "
            "create_time, expire_time) VALUES(?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)")
        .bind(merchantOrderId)
        .bind(userId)
        .bind(kind)
        .bind(packageId)
        .bind(subject)
        .bind("糖栗果视频 " + subject)
        .bind(price * 100)  // packages are priced in yuan, orders in cents
        .bind(userIp)
        .bind(now)
        .bind(now + orderLifetimeMs)
        .run();
    return merchantOrderId;
}

// An unknown order id matches no row in the update and therefore also comes back as
// AlreadySettled.
PaymentService::Settlement PaymentService::settle(int64_t orderId, bool paid) {
    const int64_t now = TimeUtil::nowMs();
    Transaction transaction(database_);
    // A pay link used after the order's lifetime credits nothing: the order fails instead.
    auto expiry = database_.prepare("SELECT expire_time FROM orders WHERE id = ?");
    expiry.bind(orderId);
    // Strictly less: an order is still payable in the very millisecond of its expire_time.
    const bool expired = expiry.step() && expiry.integer(0) < now;
    const bool credited = paid && !expired;
    // Only the request that moves the order out of "waiting" may credit it.
    database_.prepare("UPDATE orders SET status = ?, success_time = ? WHERE id = ? AND status = 0")
        .bind(int64_t{credited ? statusPaid : statusFailed})
        .bind(credited ? std::optional<int64_t>(now) : std::nullopt)
        .bind(orderId)
        .run();
    // Has to be read before credit() runs updates of its own. Leaving here skips the commit, and
    // nothing has been credited.
    if (database_.changes() != 1) return Settlement::AlreadySettled;
    if (credited) credit(orderId, now);
    transaction.commit();
    // Expired is reported only for an attempted payment; marking an overdue order as failed is
    // simply Done.
    return paid && expired ? Settlement::Expired : Settlement::Done;
}

bool PaymentService::expireOrder(const std::string& merchantOrderId) {
    // One millisecond in the past, because settle() compares strictly. The status is left alone,
    // so a waiting order turns to failed only when somebody tries to settle it.
    database_.prepare("UPDATE orders SET expire_time = ? WHERE merchant_order_id = ?")
        .bind(TimeUtil::nowMs() - 1)
        .bind(merchantOrderId)
        .run();
    return database_.changes() == 1;
}

// Call only from within settle()'s transaction, after the order has left "waiting"; nothing here
// guards against crediting twice. Quantities and periods come from the package as it is now, the
// price from the order.
void PaymentService::credit(int64_t orderId, int64_t now) {
    auto order = database_.prepare("SELECT user_id, kind, package_id, price FROM orders WHERE id = ?");
    order.bind(orderId);
    order.step();
    const int64_t userId = order.integer(0);
    if (order.text(1) == "coin") {
        auto package = database_.prepare("SELECT coin_qty, free_coin_qty FROM coin_packages WHERE id = ?");
        package.bind(order.integer(2));
        package.step();
        const int64_t coins = package.integer(0);
        const int64_t freeCoins = package.integer(1);
        // coin_qty is the total including free coins: 100 bought and 20 free add 120 to it and 20
        // to free_coin_qty. The trade row below lists the 100 and the 20 separately.
        database_
            .prepare(
                "UPDATE users SET coin_qty = coin_qty + ?, free_coin_qty = free_coin_qty + ? WHERE id = ?")
            .bind(coins + freeCoins)
            .bind(freeCoins)
            .bind(userId)
            .run();
        database_
            .prepare(
                "INSERT INTO coin_trades(trade_no, user_id, direction, type, coin_qty, free_coin_qty, "
                "create_time) "
                "VALUES(?, ?, 1, 2, ?, ?, ?)")
            .bind("T" + Crypto::randomHex(10))
            .bind(userId)
            .bind(coins)
            .bind(freeCoins)
            .bind(now)
            .run();
        return;
    }
    auto package = database_.prepare("SELECT name, years, months, days FROM vip_packages WHERE id = ?");
    package.bind(order.integer(2));
    package.step();
    auto user = database_.prepare("SELECT vip_expire FROM users WHERE id = ?");
    user.bind(userId);
    user.step();
    // A running membership is extended from its end, an expired one starts now.
    const int64_t begin = std::max(now, user.optionalInteger(0).value_or(0));
    const int64_t end =
        TimeUtil::addPeriod(begin, static_cast<int>(package.integer(1)), static_cast<int>(package.integer(2)),
                            static_cast<int>(package.integer(3)));
    database_.prepare("UPDATE users SET vip_expire = ? WHERE id = ?").bind(end).bind(userId).run();
    // The order's cents go back to yuan for the record, 3000 becoming 30.
    database_
        .prepare(
            "INSERT INTO vip_records(user_id, name, begin_time, end_time, paid_amount, create_time) "
            "VALUES(?, ?, ?, ?, ?, ?)")
        .bind(userId)
        .bind(package.text(0))
        .bind(begin)
        .bind(end)
        .bind(order.integer(3) / 100)
        .bind(now)
        .run();
}

// Call at most once: assigning to a thread that is still joinable terminates the process.
void PaymentService::startAutoPay(int delaySeconds) {
    autoPay_ = std::thread([this, delaySeconds] {
        std::unique_lock lock(mutex_);
        // Returns false on each 200 ms timeout, which runs one round, and true once stopping_ is
        // set, which ends the loop.
        while (!wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopping_; })) {
            // Released during the database work so that the destructor can set the flag without
            // waiting for the round.
            lock.unlock();
            try {
                // Ids are collected first and the query goes out of scope before settle() opens
                // its transaction and changes the same table.
                std::vector<int64_t> due;
                {
                    auto orders = database_.prepare(
                        "SELECT id FROM orders WHERE status = 0 AND submit_time IS NOT NULL AND submit_time "
                        "<= ?");
                    // Widened before multiplying, since a long delay in milliseconds exceeds an
                    // int.
                    orders.bind(TimeUtil::nowMs() - int64_t{delaySeconds} * 1000);
                    while (orders.step()) due.push_back(orders.integer(0));
                }
                // The result can be ignored: an order settled meanwhile is left untouched, and one
                // past its lifetime becomes failed.
                for (int64_t orderId : due) settle(orderId, true);
            } catch (const std::exception& error) {
                // An exception leaving the thread would end the process. Orders still waiting are
                // found again in the next round.
                std::cerr << "auto-pay: " << error.what() << std::endl;
            }
            lock.lock();
        }
    });
}
