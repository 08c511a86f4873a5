/*
 * Declares the HTTP handlers for the shop, which addRoutes binds to their addresses and which
 * share one database, session check and payment service.
 */
#pragma once

#include "Reply.h"

// Forward declarations suffice, as the class holds these types by reference only.
class AuthService;
class Database;
class PaymentService;
class Router;

// Coin and VIP packages, purchases, episode unlocking, payment orders with the pay page, and the user's
// records.
class StoreApi {
public:
    StoreApi(Database& database, AuthService& auth, PaymentService& payments, std::string baseUrl);

    void addRoutes(Router& router);

private:
    Response coinList();
    Response vipList();
    // kind is "coin" or "vip"; it selects the body's key and the type of order.
    Response purchasePackage(int64_t userId, const Request& request, const std::string& kind);
    Response purchaseEpisode(int64_t userId, const Request& request);
    Response payOrder(int64_t userId, const Request& request);
    Response submitOrder(int64_t userId, const Request& request);
    Response coinHistory(int64_t userId, const Request& request);
    Response vipHistory(int64_t userId, const Request& request);
    Response coinTrades(int64_t userId, const Request& request);
    Response payPage(const Request& request);
    Response settlePage(const Request& request, bool paid);

    // Borrowed, not owned: the three objects must outlive this one.
    Database& database_;
    AuthService& auth_;
    PaymentService& payments_;
    std::string baseUrl_;
};
