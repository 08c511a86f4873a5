/*
 * Plays the store's backend for tests by registering one handler per path on a scripted server. A
 * purchase hands out an order name, a lookup turns that name into a numeric id and a status, and a
 * submission answers with a code that carries the id. Handlers and setters share the script's
 * state under one mutex. A scripted answer that isn't empty replaces the built one for its step.
 */
#include "StoreScript.h"

#include <chrono>
#include <cstdlib>
#include <thread>

StoreScript::StoreScript() {
    coinList = R"({"code":0,"msg":"","data":[
        {"id":11,"coinQty":600,"freeCoinQty":0,"price":6},
        {"id":12,"coinQty":3000,"freeCoinQty":300,"price":30},
        {"id":13,"coinQty":6800,"freeCoinQty":1000,"price":68}]})";
    vipList = R"({"code":0,"msg":"","data":[
        {"id":21,"vipName":"月卡","discountPrice":19,"price":30},
        {"id":22,"vipName":"年卡","discountPrice":168,"price":360}]})";

    _server.answer("/app-api/business/store/coin/list-all", [this](const RecordedRequest&) {
        std::lock_guard lock(_mutex);
        // The list is read when the request comes, so a test can replace it after construction.
        return ScriptedReply(coinList);
    });
    _server.answer("/app-api/business/store/vip/list-all", [this](const RecordedRequest&) {
        std::lock_guard lock(_mutex);
        return ScriptedReply(vipList);
    });
    const auto purchase = [this](const RecordedRequest&) {
        std::lock_guard lock(_mutex);
        // A scripted answer returns before the counter moves, so it uses up no order number: the
        // next normal purchase after "M1" is still "M2".
        if (!_purchaseAnswer.empty()) return ScriptedReply(_purchaseAnswer);
        ++_orders;
        return ScriptedReply(R"({"code":0,"msg":"","data":"M)" + std::to_string(_orders) + R"("})");
    };
    _server.answer("/app-api/business/store/coin/purchase", purchase);
    _server.answer("/app-api/business/store/vip/purchase", purchase);
    _server.answer("/app-api/pay/order/get-by-merchant-order",
                   [this](const RecordedRequest& request) { return _lookup(request); });
    _server.answer("/app-api/pay/order/submit",
                   [this](const RecordedRequest& request) { return _submit(request); });
    _server.answer("/app-api/user/member/get", [this](const RecordedRequest&) {
        std::lock_guard lock(_mutex);
        // The balance grows by one per request, 101 and then 102, so a test can tell a fresh fetch
        // from an old record.
        ++_users;
        return ScriptedReply(R"({"code":0,"msg":"","data":{"accountId":7,"coinQty":)" +
                             std::to_string(100 + _users) + "}}");
    });
}

// Until some order has been submitted, lookups report status 0 and leave the queue alone. After
// that, lookups of all orders draw from the same queue.
ScriptedReply StoreScript::_lookup(const RecordedRequest& request) {
    // Counted before the lock: the server's record has its own.
    const bool submitted = _server.count("/app-api/pay/order/submit") > 0;
    std::lock_guard lock(_mutex);
    if (!_lookupAnswer.empty()) return ScriptedReply(_lookupAnswer);
    const std::string merchant = request.queryValue(QStringLiteral("merchantOrderId")).toStdString();
    int status = 0;
    // The first lookup of an order is the one before submission; statuses are for the poll.
    if (submitted && !_statuses.empty()) {
        status = _statuses.front();
        // The last status stays and repeats: {0, 1} gives 0, then 1 for each later lookup.
        if (_statuses.size() > 1) _statuses.pop_front();
    }
    // The id is the name without its first letter, so "M3" gives 3. The name must not be empty,
    // because substr(1) would throw.
    return ScriptedReply(R"({"code":0,"msg":"","data":{"merchantOrderId":")" + merchant +
                         R"(","subject":"金币充值","notifyUrl":"http://127.0.0.1/notify","price":1990,)"
                         R"("status":)" +
                         std::to_string(status) + R"(,"id":)" + merchant.substr(1) + "}}");
}

ScriptedReply StoreScript::_submit(const RecordedRequest& request) {
    // The code names the order submitted: "pay/N" for order "MN".
    const std::size_t at = request.body.find(R"("id":)");
    // The 5 skips the characters of "id": and atoi stops at the first character that isn't a
    // digit. A body without the key counts as order 0.
    const int order = at == std::string::npos ? 0 : std::atoi(request.body.c_str() + at + 5);
    std::unique_lock lock(_mutex);
    if (order == _delayedSubmission) {
        const int delay = _submitDelayMs;
        // Sleeping with the lock held would block the other handlers, and no later submission
        // could overtake this one. The delay is copied first, while the lock still guards it.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        lock.lock();
    }
    if (!_submitAnswer.empty()) return ScriptedReply(_submitAnswer);
    return ScriptedReply(R"({"code":0,"msg":"","data":{"status":0,"displayMode":"qrcode",)"
                         R"("displayContent":"http://127.0.0.1/pay/)" +
                         std::to_string(order) + R"("}})");
}

void StoreScript::setStatuses(std::deque<int> statuses) {
    std::lock_guard lock(_mutex);
    // Replaces whatever is left of the earlier queue; an empty queue makes lookups report 0.
    _statuses = std::move(statuses);
}

void StoreScript::setPurchaseAnswer(std::string body) {
    std::lock_guard lock(_mutex);
    // An empty string brings back the numbered answers.
    _purchaseAnswer = std::move(body);
}

void StoreScript::delaySubmission(int n, int ms) {
    std::lock_guard lock(_mutex);
    // One order is delayed at a time, so a second call replaces the first.
    _delayedSubmission = n;
    _submitDelayMs = ms;
}

void StoreScript::setSubmitAnswer(std::string body) {
    std::lock_guard lock(_mutex);
    _submitAnswer = std::move(body);
}

void StoreScript::setLookupAnswer(std::string body) {
    std::lock_guard lock(_mutex);
    _lookupAnswer = std::move(body);
}

std::vector<std::string> StoreScript::bodies(const std::string& path) const {
    std::vector<std::string> found;
    // Reads the server's own record, so the script's mutex isn't needed here.
    for (const RecordedRequest& request : _server.requests(path)) {
        const QString order = request.queryValue(QStringLiteral("merchantOrderId"));
        found.push_back(order.isEmpty() ? request.body : order.toStdString());
    }
    return found;
}
