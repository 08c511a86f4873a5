/*
 * Serves the store and payment paths over real HTTP with cpp-httplib, listening on a thread of its
 * own. Each handler first records the request, then answers from the script or builds a default
 * reply. The record, the counters and the scripted answers share one mutex between the server's
 * threads and the test. The constructor returns once the server is running, and the destructor
 * stops it and joins the thread.
 */
#include "StoreServer.h"

#include <chrono>
#include <cstdlib>

StoreServer::StoreServer() {
    coinList = R"({"code":0,"msg":"","data":[
        {"id":11,"coinQty":600,"freeCoinQty":0,"price":6},
        {"id":12,"coinQty":3000,"freeCoinQty":300,"price":30},
        {"id":13,"coinQty":6800,"freeCoinQty":1000,"price":68}]})";
    vipList = R"({"code":0,"msg":"","data":[
        {"id":21,"vipName":"月卡","discountPrice":19,"price":30},
        {"id":22,"vipName":"年卡","discountPrice":168,"price":360}]})";

    _server.Get("/app-api/business/store/coin/list-all", [this](const auto& request, auto& response) {
        // Both helpers take the mutex themselves and it isn't recursive, so neither may be called
        // with the lock held.
        _record(request);
        _answer(response, coinList);
    });
    _server.Get("/app-api/business/store/vip/list-all", [this](const auto& request, auto& response) {
        _record(request);
        _answer(response, vipList);
    });
    const auto purchase = [this](const httplib::Request& request, httplib::Response& response) {
        _record(request);
        std::lock_guard lock(_mutex);
        // A scripted answer leaves the counter alone, so the numbering of later orders has no gap.
        if (!_purchaseAnswer.empty()) {
            response.set_content(_purchaseAnswer, "application/json");
            return;
        }
        ++_orders;
        response.set_content(R"({"code":0,"msg":"","data":"M)" + std::to_string(_orders) + R"("})",
                             "application/json");
    };
    _server.Post("/app-api/business/store/coin/purchase", purchase);
    _server.Post("/app-api/business/store/vip/purchase", purchase);
    _server.Get("/app-api/pay/order/get-by-merchant-order", [this](const auto& request, auto& response) {
        _record(request);
        std::lock_guard lock(_mutex);
        if (!_lookupAnswer.empty()) {
            response.set_content(_lookupAnswer, "application/json");
            return;
        }
        const std::string merchant = request.get_param_value("merchantOrderId");
        // Any recorded submission, whichever order it was for, opens the status queue. Indexing
        // the map may add an empty entry for the path, which count() still reports as 0.
        int status = 0;
        // The first lookup of an order is the one before submission; statuses are for the poll.
        if (_requests["/app-api/pay/order/submit"].size() > 0 && !_statuses.empty()) {
            status = _statuses.front();
            // Keeps the final status in place: {0, 0, 1} answers 0, 0, 1, 1 and so on, however
            // long the client polls.
            if (_statuses.size() > 1) _statuses.pop_front();
        }
        // Order "M12" gets id 12, the number its submission is later matched by. An empty name
        // would make substr(1) throw.
        response.set_content(
            R"({"code":0,"msg":"","data":{"merchantOrderId":")" + merchant +
                R"(","subject":"金币充值","notifyUrl":"http://127.0.0.1/notify","price":1990,)"
                R"("status":)" +
                std::to_string(status) + R"(,"id":)" + merchant.substr(1) + "}}",
            "application/json");
    });
    _server.Post("/app-api/pay/order/submit", [this](const auto& request, auto& response) {
        // Recorded before any delay, so count() already includes a submission whose answer is
        // still held back.
        _record(request);
        // The code names the order submitted: "pay/N" for order "MN".
        const std::string body = request.body;
        const std::size_t at = body.find(R"("id":)");
        // Five characters on from the match is the first one after the colon: for "id":2 atoi
        // reads 2. Without a match the order is 0.
        const int order = at == std::string::npos ? 0 : std::atoi(body.c_str() + at + 5);
        std::unique_lock lock(_mutex);
        if (order == _delayedSubmission) {
            // Other requests need this mutex even to be recorded, so it is released for the sleep
            // and taken again before the scripted answer is read.
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(_submitDelayMs));
            lock.lock();
        }
        if (!_submitAnswer.empty()) {
            response.set_content(_submitAnswer, "application/json");
            return;
        }
        response.set_content(R"({"code":0,"msg":"","data":{"status":0,"displayMode":"qrcode",)"
                             R"("displayContent":"http://127.0.0.1/pay/)" +
                                 std::to_string(order) + R"("}})",
                             "application/json");
    });
    _server.Get("/app-api/user/member/get", [this](const auto& request, auto& response) {
        _record(request);
        std::lock_guard lock(_mutex);
        // Raised before use, so the first fetch shows 101 coins and each later one shows one more.
        ++_users;
        response.set_content(
            R"({"code":0,"msg":"","data":{"accountId":7,"coinQty":)" + std::to_string(100 + _users) + "}}",
            "application/json");
    });

    // One request per connection, so stopping never waits for an idle keep-alive.
    _server.set_keep_alive_max_count(1);
    // The system picks a free port, so test runs side by side don't collide. Binding comes before
    // the thread starts, so the port is known by the time url() can be called.
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

StoreServer::~StoreServer() {
    // Stopping makes the listen call return, which lets the join finish. Both happen before the
    // members the handlers use are destroyed, and destroying a thread not yet joined would end the
    // program.
    _server.stop();
    _thread.join();
}

QString StoreServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(_port);
}

void StoreServer::setStatuses(std::deque<int> statuses) {
    std::lock_guard lock(_mutex);
    // Drops statuses not yet served from an earlier call.
    _statuses = std::move(statuses);
}

void StoreServer::setPurchaseAnswer(std::string body) {
    std::lock_guard lock(_mutex);
    // Passing an empty string returns purchases to the default reply.
    _purchaseAnswer = std::move(body);
}

void StoreServer::delaySubmission(int n, int ms) {
    std::lock_guard lock(_mutex);
    // Order numbers start at 1, so n = 2 holds back the submission of "M2" alone.
    _delayedSubmission = n;
    _submitDelayMs = ms;
}

void StoreServer::setSubmitAnswer(std::string body) {
    std::lock_guard lock(_mutex);
    _submitAnswer = std::move(body);
}

void StoreServer::setLookupAnswer(std::string body) {
    std::lock_guard lock(_mutex);
    _lookupAnswer = std::move(body);
}

int StoreServer::count(const std::string& path) const {
    std::lock_guard lock(_mutex);
    // A plain find adds no entry, which a const method couldn't do; a path never requested counts
    // as 0.
    const auto found = _requests.find(path);
    return found == _requests.end() ? 0 : int(found->second.size());
}

std::vector<std::string> StoreServer::bodies(const std::string& path) const {
    std::lock_guard lock(_mutex);
    const auto found = _requests.find(path);
    // Returns a copy made under the lock, so the caller can walk it while requests still arrive.
    return found == _requests.end() ? std::vector<std::string>{} : found->second;
}

void StoreServer::_record(const httplib::Request& request) {
    std::lock_guard lock(_mutex);
    // Order lookups are recorded by the order they ask for.
    _requests[request.path].push_back(
        request.has_param("merchantOrderId") ? request.get_param_value("merchantOrderId") : request.body);
}

void StoreServer::_answer(httplib::Response& response, const std::string& body) {
    std::lock_guard lock(_mutex);
    // The lock covers the copying of the body into the response.
    response.set_content(body, "application/json");
}
