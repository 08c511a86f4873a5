/*
 * Sells coin and VIP packages, unlocks episodes for coins and reports a user's orders and records.
 * A package purchase runs in steps: purchasePackage creates an order, submitOrder attaches a
 * one-time link token to it, and the pay page opened through that link ends in
 * PaymentService::settle. Unlocking an episode bypasses orders and moves coins directly inside one
 * transaction. Handlers for a user get the id from the session check in addRoutes, while the pay
 * pages are reached by token alone. The database is the state they share.
 */
#include "StoreApi.h"

#include <algorithm>

#include "AccessPolicy.h"
#include "AuthService.h"
#include "Crypto.h"
#include "Database.h"
#include "ErrorCodes.h"
#include "PaymentService.h"
#include "Router.h"
#include "StaticPages.h"
#include "TimeUtil.h"
#include "Transaction.h"

namespace {

// The page number counts from 1; queries turn it into an offset with (number - 1) * size.
struct Page {
    int64_t number;
    int64_t size;
};

// One unusable parameter makes the whole result empty, and the callers answer that with a bad
// request instead of falling back to defaults. The default size is the caller's choice: 10 for the
// histories, 18 for coin trades.
std::optional<Page> pageOf(const Request& request, int64_t defaultSize) {
    const auto number = request.intParam("pageNo", 1, 1, 100000);
    const auto size = request.intParam("pageSize", defaultSize, 1, 100);
    if (!number || !size) return std::nullopt;
    return Page{*number, *size};
}

// The total counts all matching rows, not the entries of this page, so a client can work out how
// many pages there are.
Json recordPage(Json list, int64_t total) {
    Json page;
    page["list"] = std::move(list);
    page["total"] = total;
    return page;
}

// The SQL must have a single placeholder, for the user id, and must yield a row. COUNT(*) without
// grouping does so even when nothing matches, which is why the result of step() is not looked at.
int64_t countRows(Database& database, const std::string& sql, int64_t userId) {
    auto count = database.prepare(sql);
    count.bind(userId);
    count.step();
    return count.integer(0);
}

// NULL has to be tested first: SQLite reads a NULL column as the integer 0, which would come out
// as a date around the start of 1970.
std::optional<std::string> textOrNothing(const Statement& row, int column) {
    if (row.isNull(column)) return std::nullopt;
    return TimeUtil::dateTimeText(row.integer(column));
}

// A default-constructed Json is null, so the field stays in the reply with a null value rather
// than as an empty string.
Json nullable(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json();
}

// An episode together with the pricing of its drama. A chargeMode of 1 sells single episodes at
// episodePrice, 2 sells the whole drama at dramaPrice, and purchaseEpisode refuses to sell a
// locked episode under any other mode.
struct Episode {
    int64_t id;
    int sortId;
    int64_t dramaId;
    int freeEpisodes;
    int64_t chargeMode;
    int64_t episodePrice;
    int64_t dramaPrice;
};

// Reads the row and lets the statement go before the caller writes: a read still in progress would pin the
// connection to an old snapshot, and WAL refuses to turn that into a write.
std::optional<Episode> findEpisode(Database& database, const std::string& videoKey) {
    // Columns are read by position, so the select list and the initialiser below must change
    // together: 0 is the episode's id, 2 the drama's.
    auto row = database.prepare(
        "SELECT e.id, e.sort_id, d.id, d.free_ep, d.charge_mode, d.episode_price, d.drama_price FROM "
        "episodes e "
        "JOIN dramas d ON d.id = e.drama_id WHERE e.video_key = ?");
    row.bind(videoKey);
    if (!row.step()) return std::nullopt;
    return Episode{row.integer(0), static_cast<int>(row.integer(1)),
                   row.integer(2), static_cast<int>(row.integer(3)),
                   row.integer(4), row.integer(5),
                   row.integer(6)};
}

// The orders table holds only the SHA-256 digest of a token, so the given token is hashed before
// the search. The statement is released on return, so settlePage does not hold this read open
// while it settles the order.
std::optional<int64_t> orderIdByPayToken(Database& database, const std::string& payToken) {
    auto order = database.prepare("SELECT id FROM orders WHERE pay_hash = ?");
    order.bind(Crypto::sha256Hex(payToken));
    return order.step() ? std::optional<int64_t>(order.integer(0)) : std::nullopt;
}

}  // namespace

StoreApi::StoreApi(Database& database, AuthService& auth, PaymentService& payments, std::string baseUrl)
    : database_(database), auth_(auth), payments_(payments), baseUrl_(std::move(baseUrl)) {}

void StoreApi::addRoutes(Router& router) {
    // Wraps a handler so that it runs only with an authenticated user id; otherwise the request
    // gets the unauthorized reply. Handlers take the id from here and not from the request, which
    // ties their queries to the session's owner. The handler is copied into the route, but this is
    // kept as a pointer, so the StoreApi must outlive the router.
    const auto signedIn = [this](auto handler) {
        return [this, handler](const Request& request) {
            const auto userId = auth_.authenticate(request);
            return userId ? handler(*userId, request) : Reply::unauthorized();
        };
    };
    // The two price lists are open to visitors who have not signed in.
    router.get("/app-api/business/store/coin/list-all", [this](const Request&) { return coinList(); });
    router.get("/app-api/business/store/vip/list-all", [this](const Request&) { return vipList(); });
    router.post("/app-api/business/store/coin/purchase",
                signedIn([this](int64_t userId, const Request& request) {
                    return purchasePackage(userId, request, "coin");
                }));
    router.post("/app-api/business/store/vip/purchase",
                signedIn([this](int64_t userId, const Request& request) {
                    return purchasePackage(userId, request, "vip");
                }));
    router.post("/app-api/business/store/coin/order/purchase",
                signedIn([this](int64_t userId, const Request& request) {
                    return purchaseEpisode(userId, request);
                }));
    router.get(
        "/app-api/pay/order/get-by-merchant-order",
        signedIn([this](int64_t userId, const Request& request) { return payOrder(userId, request); }));
    router.post("/app-api/pay/order/submit", signedIn([this](int64_t userId, const Request& request) {
                    return submitOrder(userId, request);
                }));
    router.get(
        "/app-api/business/store/coin/page/user",
        signedIn([this](int64_t userId, const Request& request) { return coinHistory(userId, request); }));
    router.get(
        "/app-api/business/store/vip/page/user-purchasing",
        signedIn([this](int64_t userId, const Request& request) { return vipHistory(userId, request); }));
    router.get(
        "/app-api/business/store/coin/order/trade-page",
        signedIn([this](int64_t userId, const Request& request) { return coinTrades(userId, request); }));
    // No session is needed from here on: knowing the token is what gives access to the order. The
    // group in the pattern becomes captures.at(0), so a path that reaches these handlers has that
    // capture filled.
    router.get("/pay/([0-9a-f]{64})", [this](const Request& request) { return payPage(request); });
    router.post("/pay/([0-9a-f]{64})/confirm",
                [this](const Request& request) { return settlePage(request, true); });
    router.post("/pay/([0-9a-f]{64})/fail",
                [this](const Request& request) { return settlePage(request, false); });
}

// Gives its items the same field names as coinHistory. The paid time is null here because a
// package on offer has not been bought.
Response StoreApi::coinList() {
    auto rows = database_.prepare("SELECT id, coin_qty, free_coin_qty, price FROM coin_packages ORDER BY id");
    Json list = Json::array();
    while (rows.step()) {
        Json item;
        item["id"] = rows.integer(0);
        item["coinQty"] = rows.integer(1);
        item["freeCoinQty"] = rows.integer(2);
        // The two quantities are separate parts of a package: 100 coins with 20 gift coins are
        // listed as 120.
        item["totalCoinQty"] = rows.integer(1) + rows.integer(2);
        item["price"] = rows.integer(3);
        item["paidTime"] = nullptr;
        list.push_back(item);
    }
    return Reply::ok(list);
}

// The duration stays split into years, months and days, since a calendar month has no fixed number
// of days.
Response StoreApi::vipList() {
    auto rows = database_.prepare(
        "SELECT id, name, discount_price, price, description, years, months, days FROM vip_packages ORDER BY "
        "id");
    Json list = Json::array();
    while (rows.step()) {
        Json item;
        item["id"] = rows.integer(0);
        item["vipName"] = rows.text(1);
        item["discountPrice"] = rows.integer(2);
        item["price"] = rows.integer(3);
        item["description"] = rows.text(4);
        item["increaseYear"] = rows.integer(5);
        item["increaseMonth"] = rows.integer(6);
        item["increaseDay"] = rows.integer(7);
        list.push_back(item);
    }
    return Reply::ok(list);
}

// Serves both kinds of package; kind picks the JSON key and is passed on to createOrder. No money
// moves here: the client gets the merchant order id, looks the order up with payOrder and then
// pays through submitOrder.
Response StoreApi::purchasePackage(int64_t userId, const Request& request, const std::string& kind) {
    const auto body = Reply::jsonObject(request.body);
    const char* key = kind == "coin" ? "coinPackageId" : "vipPackageId";
    // The order of the tests matters. Operator [] on a const Json must not be given a missing key,
    // so contains() comes first. The integer test then turns away values such as "3" or 1.5 before
    // get() could convert or throw.
    if (!body || !body->contains(key) || !(*body)[key].is_number_integer()) return Reply::badRequest();
    const auto merchantOrderId =
        payments_.createOrder(userId, kind, (*body)[key].get<int64_t>(), request.remoteAddress);
    if (!merchantOrderId) return Reply::error(ErrorCode::packageNotFound, "套餐不存在，请重新选择");
    return Reply::ok(*merchantOrderId);
}

// Checks access first and charges second. An episode the user can already watch is a success
// without payment, and so is a repeated request, so a client may retry. The unlock row, the new
// balance and the trade record are written in one transaction and stand or fall together.
Response StoreApi::purchaseEpisode(int64_t userId, const Request& request) {
    const auto body = Reply::jsonObject(request.body);
    if (!body || !body->contains("videoKey") || !(*body)["videoKey"].is_string()) return Reply::badRequest();
    const auto episode = findEpisode(database_, (*body)["videoKey"].get<std::string>());
    if (!episode) return Reply::error(ErrorCode::dramaNotFound, "剧集不存在");
    const int64_t episodeId = episode->id;
    const int64_t dramaId = episode->dramaId;
    const int64_t chargeMode = episode->chargeMode;
    const AccessPolicy access(database_, userId, dramaId, episode->freeEpisodes);
    // Answered before the transaction begins, so opening an accessible episode does not take the
    // write lock.
    if (!access.isLocked(episodeId, episode->sortId)) return Reply::ok(true);
    // Reached only for a locked episode: without a coin price it can be opened by membership
    // alone.
    if (chargeMode != 1 && chargeMode != 2)
        return Reply::error(ErrorCode::vipOnly, "本剧为会员专享，请先开通会员");

    // In mode 1 the price covers this episode, in mode 2 the whole drama, and the purchase row
    // below is written for the same scope.
    const int64_t price = chargeMode == 1 ? episode->episodePrice : episode->dramaPrice;
    const int64_t now = TimeUtil::nowMs();
    // From here to commit(), each return or exception rolls back through the destructor. The
    // balance statement is declared later, so it is destroyed earlier and its read has ended by
    // the time ROLLBACK runs.
    Transaction transaction(database_);
    // The purchase row is the guard: a second request for the same unlock inserts nothing and pays nothing.
    if (chargeMode == 1) {
        // OR IGNORE skips the row only if the schema has a unique key that the user and episode
        // would violate. The temporary statement lives to the end of the chained expression and is
        // then reset.
        database_
            .prepare(
                "INSERT OR IGNORE INTO episode_purchases(user_id, episode_id, price, create_time) VALUES(?, "
                "?, ?, ?)")
            .bind(userId)
            .bind(episodeId)
            .bind(price)
            .bind(now)
            .run();
    } else {
        // Keyed by drama instead of episode: one row stands for the purchase of all its episodes,
        // so asking for another episode of the same drama is also a repeat.
        database_
            .prepare(
                "INSERT OR IGNORE INTO drama_purchases(user_id, drama_id, price, create_time) VALUES(?, ?, "
                "?, ?)")
            .bind(userId)
            .bind(dramaId)
            .bind(price)
            .bind(now)
            .run();
    }
    // Must directly follow the insert, because changes() reports on the latest write. Zero means
    // the unlock was already there; the user gets success and keeps the coins.
    if (database_.changes() == 0) return Reply::ok(true);

    // Read after BEGIN IMMEDIATE has taken the write lock, so no other connection can change the
    // balance between this check and the update.
    auto balance = database_.prepare("SELECT coin_qty, free_coin_qty FROM users WHERE id = ?");
    balance.bind(userId);
    balance.step();
    // users.coin_qty is the whole balance with gift coins included, so it alone decides whether
    // the price can be met. Returning here also undoes the purchase row inserted above; otherwise
    // the episode would be unlocked for free.
    if (balance.integer(0) < price) return Reply::error(ErrorCode::coinNotEnough, "金币不足，请先充值");
    // Gift coins are spent first.
    const int64_t fromFree = std::min(balance.integer(1), price);
    // With coin_qty 100, free_coin_qty 30 and a price of 50, 30 come from gift coins and 20 from
    // paid ones. The update subtracts the full 50 from coin_qty and 30 from free_coin_qty, leaving
    // 50 and 0.
    const int64_t fromPaid = price - fromFree;
    database_
        .prepare("UPDATE users SET coin_qty = coin_qty - ?, free_coin_qty = free_coin_qty - ? WHERE id = ?")
        .bind(price)
        .bind(fromFree)
        .bind(userId)
        .run();
    // Unlike in users, coin_qty in a trade excludes the gift part: the example above is stored as
    // 20 and 30, which add up to the price.
    database_
        .prepare(
            "INSERT INTO coin_trades(trade_no, user_id, direction, type, coin_qty, free_coin_qty, "
            "create_time) "
            "VALUES(?, ?, 2, 1, ?, ?, ?)")
        .bind("T" + Crypto::randomHex(10))
        .bind(userId)
        .bind(fromPaid)
        .bind(fromFree)
        .bind(now)
        .run();
    transaction.commit();
    return Reply::ok(true);
}

// Searches by order number and user together, so another user's order gets the same answer as one
// that does not exist.
Response StoreApi::payOrder(int64_t userId, const Request& request) {
    auto order = database_.prepare(
        "SELECT id, merchant_order_id, subject, body, price, status, channel_code, user_ip, expire_time, "
        "success_time, create_time FROM orders WHERE merchant_order_id = ? AND user_id = ?");
    order.bind(request.param("merchantOrderId")).bind(userId);
    if (!order.step()) return Reply::error(ErrorCode::orderNotFound, "订单不存在");
    const int64_t id = order.integer(0);
    Json data;
    data["appId"] = 1;
    // Both channel fields depend on channel_code, which submitOrder fills in: NULL makes both
    // null, and any value gives channel id 1.
    data["channelId"] = order.isNull(6) ? Json() : Json(1);
    data["channelCode"] = nullable(order.optionalText(6));
    data["merchantOrderId"] = order.text(1);
    data["subject"] = order.text(2);
    data["body"] = order.text(3);
    data["notifyUrl"] = baseUrl_ + "/app-api/pay/notify/" + std::to_string(id);
    data["price"] = order.integer(4);
    data["channelFeeRate"] = 0;
    data["channelFeePrice"] = 0;
    data["status"] = order.integer(5);
    data["userIp"] = order.text(7);
    data["expireTime"] = TimeUtil::dateTimeText(order.integer(8));
    // Stays null while the order has no success time, whereas the expiry and creation times are
    // formatted unconditionally.
    data["successTime"] = nullable(textOrNothing(order, 9));
    data["extensionId"] = nullptr;
    // Put together on each read from the creation time in milliseconds and the id, not stored:
    // 1700000000000 and 42 give P170000000000042.
    data["no"] = "P" + std::to_string(order.integer(10)) + std::to_string(id);
    data["refundPrice"] = 0;
    data["channelUserId"] = nullptr;
    data["channelOrderNo"] = nullptr;
    data["id"] = id;
    data["createTime"] = TimeUtil::dateTimeText(order.integer(10));
    return Reply::ok(data);
}

// Opens an unpaid order for payment and returns the address to show as a QR code. It may be called
// again while the order is waiting; each call overwrites the digest, so the link handed out before
// stops matching any order.
Response StoreApi::submitOrder(int64_t userId, const Request& request) {
    const auto body = Reply::jsonObject(request.body);
    if (!body || !body->contains("id") || !(*body)["id"].is_number_integer()) return Reply::badRequest();
    // value() supplies null for a missing key, and comparing Json with a string is simply unequal
    // for other types. A missing, null or numeric channel therefore ends in the same error without
    // an exception.
    if (body->value("channelCode", Json()) != "alipay_qr") {
        return Reply::error(ErrorCode::channelUnsupported, "暂不支持该支付方式");
    }
    const int64_t orderId = (*body)["id"].get<int64_t>();
    {
        // The inner scope ends this read before the UPDATE, for the reason given at findEpisode.
        // It also checks ownership, which the UPDATE does not repeat, and separates an unknown
        // order from a closed one.
        auto order = database_.prepare("SELECT status FROM orders WHERE id = ? AND user_id = ?");
        order.bind(orderId).bind(userId);
        if (!order.step()) return Reply::error(ErrorCode::orderNotFound, "订单不存在");
    }
    // Each submission gets a new pay link; the database keeps only its digest.
    const std::string payToken = Crypto::randomHex(32);
    // Status and expiry are tested inside the UPDATE itself, so an order that is settled or runs
    // out after the read above is left untouched.
    database_
        .prepare(
            "UPDATE orders SET pay_hash = ?, channel_code = 'alipay_qr', submit_time = ? WHERE id = ? AND "
            "status = 0 AND expire_time >= ?")
        .bind(Crypto::sha256Hex(payToken))
        .bind(TimeUtil::nowMs())
        .bind(orderId)
        .bind(TimeUtil::nowMs())
        .run();
    // The id matches one order at most, so a count other than 1 means that it is no longer waiting
    // or has expired.
    if (database_.changes() != 1) return Reply::error(ErrorCode::orderClosed, "订单已支付或已关闭");
    Json data;
    data["status"] = PaymentService::statusWaiting;
    data["displayMode"] = "qrcode";
    // The plain token leaves the server only in this address. It cannot be read back from the
    // stored digest, so a client that loses the link has to submit again.
    data["displayContent"] = baseUrl_ + "/pay/" + payToken;
    return Reply::ok(data);
}

// Lists the coin orders with status 10, the one shown as paid, newest payment first. Orders still
// waiting or failed do not appear.
Response StoreApi::coinHistory(int64_t userId, const Request& request) {
    const auto page = pageOf(request, 10);
    if (!page) return Reply::badRequest();
    auto rows = database_.prepare(
        "SELECT o.id, p.coin_qty, p.free_coin_qty, o.price, o.success_time FROM orders o "
        "JOIN coin_packages p ON p.id = o.package_id WHERE o.user_id = ? AND o.kind = 'coin' AND o.status = "
        "10 "
        "ORDER BY o.success_time DESC, o.id DESC LIMIT ? OFFSET ?");
    // Page 3 with size 10 skips 20 rows. The id in the sort order settles ties between equal
    // success times, so rows do not swap places from one page to the next.
    rows.bind(userId).bind(page->size).bind((page->number - 1) * page->size);
    Json list = Json::array();
    while (rows.step()) {
        Json item;
        item["id"] = rows.integer(0);
        item["coinQty"] = rows.integer(1);
        item["freeCoinQty"] = rows.integer(2);
        item["totalCoinQty"] = rows.integer(1) + rows.integer(2);
        item["price"] = rows.integer(3) / 100;
        item["paidTime"] = TimeUtil::dateTimeText(rows.integer(4));
        list.push_back(item);
    }
    // Repeats the user, kind and status conditions of the list query; a change to one filter
    // belongs in both.
    const int64_t total = countRows(
        database_, "SELECT COUNT(*) FROM orders WHERE user_id = ? AND kind = 'coin' AND status = 10", userId);
    return Reply::ok(recordPage(list, total));
}

// Reads the membership periods themselves, not the orders behind them. Begin and end are stored as
// times but shown as dates only.
Response StoreApi::vipHistory(int64_t userId, const Request& request) {
    const auto page = pageOf(request, 10);
    if (!page) return Reply::badRequest();
    auto rows = database_.prepare(
        "SELECT id, name, begin_time, end_time, paid_amount FROM vip_records WHERE user_id = ? "
        "ORDER BY id DESC LIMIT ? OFFSET ?");
    rows.bind(userId).bind(page->size).bind((page->number - 1) * page->size);
    Json list = Json::array();
    while (rows.step()) {
        Json item;
        item["id"] = rows.integer(0);
        item["vipPackageInfoName"] = rows.text(1);
        item["beginDate"] = TimeUtil::dateText(rows.integer(2));
        item["endDate"] = TimeUtil::dateText(rows.integer(3));
        item["paidAmount"] = rows.integer(4);
        list.push_back(item);
    }
    return Reply::ok(
        recordPage(list, countRows(database_, "SELECT COUNT(*) FROM vip_records WHERE user_id = ?", userId)));
}

// Returns direction and type as the stored numbers. For the rows written by purchaseEpisode,
// coinQty is the paid part alone, so the cost of a trade is coinQty plus freeCoinQty.
Response StoreApi::coinTrades(int64_t userId, const Request& request) {
    const auto page = pageOf(request, 18);
    if (!page) return Reply::badRequest();
    auto rows = database_.prepare(
        "SELECT id, trade_no, direction, type, coin_qty, free_coin_qty FROM coin_trades WHERE user_id = ? "
        "ORDER BY id DESC LIMIT ? OFFSET ?");
    rows.bind(userId).bind(page->size).bind((page->number - 1) * page->size);
    Json list = Json::array();
    while (rows.step()) {
        Json item;
        item["id"] = rows.integer(0);
        item["coinTradeNo"] = rows.text(1);
        item["userId"] = userId;
        item["tradeDirection"] = rows.integer(2);
        item["coinTradeType"] = rows.integer(3);
        item["coinQty"] = rows.integer(4);
        item["freeCoinQty"] = rows.integer(5);
        list.push_back(item);
    }
    return Reply::ok(
        recordPage(list, countRows(database_, "SELECT COUNT(*) FROM coin_trades WHERE user_id = ?", userId)));
}

// Finds the order by the digest of the token in the path, so a link replaced by a later submission
// gets the 404 page. Expiry is not looked at here; an overdue order learns of it when a button is
// pressed. The raw token is handed on for the button addresses.
Response StoreApi::payPage(const Request& request) {
    auto order =
        database_.prepare("SELECT subject, price, status, merchant_order_id FROM orders WHERE pay_hash = ?");
    order.bind(Crypto::sha256Hex(request.captures.at(0)));
    if (!order.step()) return Reply::html(StaticPages::payResult("订单不存在或支付链接已失效"), 404);
    return Reply::html(StaticPages::payPage(order.text(0), order.integer(1),
                                            static_cast<int>(order.integer(2)), order.text(3),
                                            request.captures.at(0)));
}

// Shared by both buttons; paid tells them apart. The decision whether the order may still change
// is left to settle(), and this method only turns its result into a page.
Response StoreApi::settlePage(const Request& request, bool paid) {
    const auto orderId = orderIdByPayToken(database_, request.captures.at(0));
    if (!orderId) return Reply::html(StaticPages::payResult("订单不存在或支付链接已失效"), 404);
    const PaymentService::Settlement settlement = payments_.settle(*orderId, paid);
    // Pressing a button twice or going back in the browser lands here: 409 tells the user that the
    // first outcome stands.
    if (settlement == PaymentService::Settlement::AlreadySettled) {
        return Reply::html(StaticPages::payResult("订单已处理，无需重复操作"), 409);
    }
    // 410 marks a link that was valid but whose order ran out of time, as opposed to 404 for a
    // token that matches nothing.
    if (settlement == PaymentService::Settlement::Expired) {
        return Reply::html(StaticPages::payResult("订单已过期，请重新下单"), 410);
    }
    return Reply::html(
        StaticPages::payResult(paid ? "支付成功，请返回糖栗果视频查看" : "已取消支付，订单已关闭"));
}
