/*
 * Answers the search page's requests with canned JSON from an httplib server that listens on its
 * own thread. The handlers run on the server's threads and record what arrives under `mutex`; the
 * test thread reads those records as copies and steers the answers through `held` and
 * `refusePurchase`. A search is first recorded, then waits while its keyword is held, then gets
 * the page that searchAnswer builds. A test can therefore see that a request has arrived before it
 * lets the answer go.
 */
#pragma once

#include <httplib.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>

// The search side of the back end on a loopback port. A keyword "many" matches `matches` dramas (ids 1 …),
// "none" nothing, "nodata" answers without data, "fail" with an error; any other keyword matches one drama.
// Each drama has six episodes: 1 and 2 free, 3 to 6 locked at 30 coins; drama 2 is VIP only. Keywords in
// `held` wait until released; every search, tracking event and purchase is recorded.
class SearchBackend {
public:
    SearchBackend() {
        server.Get("/app-api/business/search/playlet/getSearchListV2", [this](const auto& request,
                                                                              auto& response) {
            const std::string keyword = request.get_param_value("keyword");
            {
                // The lock ends with this block: isHeld takes the same non-recursive mutex, and
                // release() needs it to end the wait below.
                std::lock_guard lock(mutex);
                searches.append({QString::fromStdString(keyword), std::stoi(request.get_param_value("page")),
                                 std::stoi(request.get_param_value("size"))});
            }
            while (isHeld(keyword)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            response.set_content(searchAnswer(keyword, std::stoi(request.get_param_value("page"))),
                                 "application/json");
        });
        server.Get("/app-api/business/search/playlet/getHotList", [](const auto&, auto& response) {
            response.set_content(
                R"({"code":0,"data":[{"id":1,"unionKey":"k1","title":"热一"},{"id":2,"title":"热二"}]})",
                "application/json");
        });
        server.Get("/app-api/business/play/playlet/getLikeList", [](const auto&, auto& response) {
            response.set_content(R"({"code":0,"data":[{"id":7,"unionKey":"g7","title":"猜"}]})",
                                 "application/json");
        });
        server.Post("/app-api/report/data/tracking-single", [this](const auto& request, auto& response) {
            const QJsonObject event =
                QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
            std::lock_guard lock(mutex);
            // The content is a JSON text inside the event's JSON, so it is parsed a second time.
            // Events with other names are answered but not kept.
            if (event["name"].toString() == "PAGE")
                pages.append(QJsonDocument::fromJson(event["content"].toString().toUtf8()).object());
            response.set_content(R"({"code":0,"data":true})", "application/json");
        });
        server.Post(
            "/app-api/business/store/coin/order/purchase", [this](const auto& request, auto& response) {
                // The attempt is recorded before the refusal is decided, so refused purchases
                // appear in the list too.
                std::lock_guard lock(mutex);
                purchases.append(QJsonDocument::fromJson(QByteArray::fromStdString(request.body))
                                     .object()["videoKey"]
                                     .toString());
                response.set_content(refusePurchase ? R"({"code":1008,"msg":"金币余额不足","data":null})"
                                                    : R"({"code":0,"msg":"","data":true})",
                                     "application/json");
            });
        server.Get("/app-api/user/member/get", [this](const auto&, auto& response) {
            ++userLoads;
            // The balance is 12 whatever was bought, so a test that signs in with another figure
            // can tell when the record has been read again.
            response.set_content(R"({"code":0,"data":{"accountId":3,"nickname":"n","coinQty":12}})",
                                 "application/json");
        });
        // Each connection is closed after one request, so no worker sits on an idle keep-alive
        // connection while the server stops.
        server.set_keep_alive_max_count(1);
        // Binding happens before the thread starts, so `port` and url() are valid as soon as the
        // constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~SearchBackend() {
        // A handler waiting on a held keyword would never return, and the join below would hang,
        // so the keywords are let go first.
        release();
        server.stop();
        thread.join();
    }

    struct Search {
        QString keyword;
        int page;
        int size;
    };

    // Ids and keys are derived from the numbers, so tests can predict them: episode 5 of drama 2
    // has videoId 205 and videoKey "v2-5".
    static std::string drama(int id) {
        std::string videos;
        for (int n = 1; n <= 6; ++n) {
            if (!videos.empty()) videos += ",";
            videos += "{\"videoId\":" + std::to_string(id * 100 + n) + ",\"videoKey\":\"v" +
                      std::to_string(id) + "-" + std::to_string(n) + "\",\"sortId\":" + std::to_string(n) +
                      ",\"isLock\":" + (n > 2 ? "true" : "false") + ",\"priceInfo\":{\"price\":30}}";
        }
        return "{\"dramaId\":" + std::to_string(id) + ",\"dramaKey\":\"d" + std::to_string(id) +
               "\",\"title\":\"剧" + std::to_string(id) +
               "\",\"totalEp\":6,\"leaveLockEp\":4,\"chargeMode\":" + (id == 2 ? "3" : "1") +
               ",\"tags\":[\"甜\",\"宠\",\"虐\",\"爽\"],\"videos\":[" + videos + "]}";
    }

    std::string searchAnswer(const std::string& keyword, int page) const {
        if (keyword == "fail") return R"({"code":500,"msg":"服务繁忙","data":null})";
        if (keyword == "nodata") return R"({"code":0,"msg":"","data":null})";
        const int total = keyword == "many" ? matches : keyword == "none" ? 0 : 1;
        std::string list;
        // Pages are 18 long whatever size was asked for. With 40 matches page 2 holds ids 19 to
        // 36, page 3 holds 37 to 40, and page 4 would start at 55, so its list is empty while
        // totalCount stays 40.
        for (int id = (page - 1) * 18 + 1; id <= std::min(total, page * 18); ++id) {
            if (!list.empty()) list += ",";
            list += drama(id);
        }
        return R"({"code":0,"data":{"totalCount":)" + std::to_string(total) + R"(,"list":[)" + list + "]}}";
    }

    // Call this before the search is sent; a request that has already passed its check is answered
    // anyway.
    void hold(const std::string& keyword) {
        std::lock_guard lock(mutex);
        held.insert(keyword);
    }
    // Lets every held keyword go at once; waiting handlers notice at their next 5 ms check.
    void release() {
        std::lock_guard lock(mutex);
        held.clear();
    }
    bool isHeld(const std::string& keyword) {
        std::lock_guard lock(mutex);
        return held.count(keyword) > 0;
    }
    // A copy, so the caller can walk through it while handlers keep appending.
    QList<Search> searchesMade() {
        std::lock_guard lock(mutex);
        return searches;
    }
    QList<QJsonObject> pagesEntered() {
        std::lock_guard lock(mutex);
        return pages;
    }
    QStringList purchasesMade() {
        std::lock_guard lock(mutex);
        return purchases;
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    // Guards `held`, `searches`, `pages` and `purchases`.
    std::mutex mutex;
    std::set<std::string> held;
    int matches = 40;
    // Atomic because a test flips it while the server's threads may read it.
    std::atomic_bool refusePurchase = false;
    std::atomic_int userLoads = 0;
    QList<Search> searches;
    QList<QJsonObject> pages;
    QStringList purchases;
};
