#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class Database;

// Payment orders: creation for a coin or VIP package, and settlement (paid or failed) that happens once per
// order and credits the package in the same transaction. Optionally pays submitted orders by itself.
class PaymentService {
public:
    enum class Settlement { Done, AlreadySettled, Expired };
    static constexpr int statusWaiting = 0;
    static constexpr int statusPaid = 10;
    static constexpr int statusFailed = 30;

    explicit PaymentService(Database& database);
    ~PaymentService();

    // The merchant order id of a new order, or nothing when the package does not exist.
    std::optional<std::string> createOrder(int64_t userId, const std::string& kind, int64_t packageId,
                                           const std::string& userIp);
    Settlement settle(int64_t orderId, bool paid);
    // Dev mode only: the order's lifetime ends now. False when there is no such order.
    bool expireOrder(const std::string& merchantOrderId);

    // Pays every order that has waited delaySeconds since its submission; runs until destruction.
    void startAutoPay(int delaySeconds);

private:
    void credit(int64_t orderId, int64_t now);

    Database& database_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread autoPay_;
};
