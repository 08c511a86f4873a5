/*
 * Follows purchases through the HTTP API, from package lists and orders to the pay page, the
 * credited balance and the unlocked episodes. An order starts at status 0 and moves to 10 when
 * paid or 30 when failed, and the tests check both the order and the account after such a step.
 * StoreContract tests share one server but log in with new mobile numbers, so their balances start
 * at the 100 gift coins. The concurrency and auto-pay tests start their own servers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ApiClient.h"
#include "ServerProcess.h"

namespace {

// Helpers take the user's token because balance, orders and locks depend on who asks. They return
// either the whole body, when a test needs its "code", or just its "data".
class StoreContract : public testing::Test {
protected:
    static void SetUpTestSuite() { server = new ServerProcess(); }
    static void TearDownTestSuite() { delete server; }

    Json user(const std::string& token) const {
        return api.get("/app-api/user/member/get", {}, token).body["data"];
    }

    // Returns the whole body, so that a refusal such as 3004 can be checked as well as the order
    // itself.
    Json order(const std::string& merchantOrderId, const std::string& token) const {
        return api
            .get("/app-api/pay/order/get-by-merchant-order", {{"merchantOrderId", merchantOrderId}}, token)
            .body;
    }

    // The first drama of the catalogue with this charge mode, as the signed-in user sees it.
    Json dramaWithMode(int chargeMode, const std::string& token) const {
        // Searches columns 1 to 9, looking at the first 50 dramas of a column. The list supplies
        // only the key here; charge mode and locks come from getInfo, which is asked with the
        // token so that the locks are this user's.
        for (int column = 1; column <= 9; ++column) {
            const Answer page =
                api.get("/app-api/business/home/playlet/getListByColumn",
                        {{"columnId", std::to_string(column)}, {"page", "1"}, {"size", "50"}});
            for (const auto& drama : page.body["data"]) {
                const Json info = api.get("/app-api/business/play/playlet/getInfo",
                                          {{"dramaKey", drama["unionKey"]}}, token)
                                      .body;
                if (info["data"]["chargeMode"] == chargeMode) return info["data"];
            }
        }
        // Null when nothing matches; the caller then fails on the missing fields.
        return nullptr;
    }

    // Gives the first episode still locked in this snapshot of the drama, or null if there is
    // none. The snapshot does not change after a purchase, so tests fetch the drama again to see
    // new locks.
    static Json firstLocked(const Json& drama) {
        for (const auto& video : drama["videos"]) {
            if (video["isLock"]) return video;
        }
        return nullptr;
    }

    Json playUrl(const Json& video, const std::string& token) const {
        return api.get("/app-api/business/play/playlet/getPlayInfo", {{"videoKey", video["videoKey"]}}, token)
            .body;
    }

    // The request names only an episode; the drama's charge mode decides the outcome. Mode 1
    // unlocks that episode, mode 2 the whole drama, and mode 3 is refused with 3002.
    Json buyEpisode(const Json& video, const std::string& token) const {
        return api
            .post("/app-api/business/store/coin/order/purchase", {{"videoKey", video["videoKey"]}}, token)
            .body;
    }

    static ServerProcess* server;
    // Built anew for a test, after SetUpTestSuite has started the server it refers to.
    ApiClient api{*server};
};

ServerProcess* StoreContract::server = nullptr;

TEST_F(StoreContract, PackageListsHaveTheirShapes) {
    const Json coins = api.get("/app-api/business/store/coin/list-all").body["data"];
    ASSERT_GE(coins.size(), 3u);
    for (const auto& coin : coins) {
        // The total already includes the free coins, so adding the two again when crediting would
        // pay them twice.
        EXPECT_EQ(coin["totalCoinQty"], coin["coinQty"].get<int>() + coin["freeCoinQty"].get<int>());
        EXPECT_GT(coin["price"], 0);
    }
    const Json vips = api.get("/app-api/business/store/vip/list-all").body["data"];
    ASSERT_GE(vips.size(), 2u);
    for (const auto& key : {"id", "vipName", "discountPrice", "price", "description", "increaseYear",
                            "increaseMonth", "increaseDay"}) {
        EXPECT_TRUE(vips[0].contains(key)) << key;
    }
}

TEST_F(StoreContract, CoinPurchaseRunsThroughOrderSubmissionAndPayPage) {
    const std::string token = api.login(ApiClient::newMobile())["accessToken"];
    const Json package = api.get("/app-api/business/store/coin/list-all").body["data"][1];
    std::string merchantOrderId;
    const std::string payPage = api.payPageFor("coin", package["id"], token, &merchantOrderId);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(payPage.rfind(server->baseUrl() + "/pay/", 0), 0u) << payPage;

    const Json waiting = order(merchantOrderId, token);
    ASSERT_EQ(waiting["code"], 0);
    EXPECT_EQ(waiting["data"]["status"], 0);
    // A package price is in whole units: a price of 6 would give an order of 600.
    EXPECT_EQ(waiting["data"]["price"], package["price"].get<int>() * 100) << "orders are in cents";
    EXPECT_EQ(waiting["data"]["merchantOrderId"], merchantOrderId);
    // The exact field count makes a field added to or dropped from the order show up here.
    EXPECT_EQ(waiting["data"].size(), 21u);

    const Answer page = api.bare("GET", payPage);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.text.find("确认支付"), std::string::npos);
    EXPECT_NE(page.text.find("支付失败"), std::string::npos);

    EXPECT_EQ(api.bare("POST", payPage + "/confirm").status, 200);
    EXPECT_EQ(order(merchantOrderId, token)["data"]["status"], 10);
    const Json balance = user(token);
    // A new account holds 100 coins, all of them gifts, and coinQty includes freeCoinQty. The
    // purchase therefore raises coinQty by the package total and freeCoinQty by its free part
    // alone.
    EXPECT_EQ(balance["coinQty"], 100 + package["totalCoinQty"].get<int>());
    EXPECT_EQ(balance["freeCoinQty"], 100 + package["freeCoinQty"].get<int>());

    const Json purchases =
        api.get("/app-api/business/store/coin/page/user", {{"pageNo", "1"}, {"pageSize", "10"}}, token)
            .body["data"];
    ASSERT_EQ(purchases["total"], 1);
    EXPECT_EQ(purchases["list"][0]["price"], package["price"]);
    EXPECT_EQ(purchases["list"][0]["totalCoinQty"], package["totalCoinQty"]);
    EXPECT_TRUE(purchases["list"][0]["paidTime"].is_string());

    const Json trades =
        api.get("/app-api/business/store/coin/order/trade-page", {{"pageNo", "1"}, {"pageSize", "18"}}, token)
            .body["data"];
    // The list runs from newest to oldest, so the recharge comes before the gift that opened the
    // account.
    ASSERT_EQ(trades["total"], 2);
    EXPECT_EQ(trades["list"][0]["coinTradeType"], 2) << "recharge";
    EXPECT_EQ(trades["list"][1]["coinTradeType"], 3) << "sign-up gift";
}

// The first button pressed decides the order for good: later presses get 409 and move no coins,
// whichever outcome came first.
TEST_F(StoreContract, AnOrderIsSettledOnceWhateverIsPressedAfterwards) {
    const std::string token = api.login(ApiClient::newMobile())["accessToken"];
    std::string paidOrder;
    const std::string paid = api.payPageFor("coin", 1, token, &paidOrder);
    EXPECT_EQ(api.bare("POST", paid + "/confirm").status, 200);
    EXPECT_EQ(api.bare("POST", paid + "/confirm").status, 409);
    EXPECT_EQ(api.bare("POST", paid + "/fail").status, 409);
    EXPECT_EQ(order(paidOrder, token)["data"]["status"], 10);
    // Package 1 brings 600 coins, so 100 + 600 = 700. A second credit would show as 1300.
    EXPECT_EQ(user(token)["coinQty"], 700);

    std::string failedOrder;
    const std::string failed = api.payPageFor("coin", 1, token, &failedOrder);
    EXPECT_EQ(api.bare("POST", failed + "/fail").status, 200);
    EXPECT_EQ(api.bare("POST", failed + "/confirm").status, 409);
    EXPECT_EQ(order(failedOrder, token)["data"]["status"], 30);
    EXPECT_EQ(user(token)["coinQty"], 700);
    // A failed order cannot be submitted again either; a buyer has to make a new one.
    EXPECT_EQ(api.post("/app-api/pay/order/submit",
                       {{"id", order(failedOrder, token)["data"]["id"]}, {"channelCode", "alipay_qr"}}, token)
                  .body["code"],
              3005);

    // A page that belongs to no order answers 404, unlike the 409 of an order already settled.
    EXPECT_EQ(api.bare("GET", "/pay/" + std::string(64, '0')).status, 404);
    EXPECT_EQ(api.bare("POST", "/pay/" + std::string(64, '0') + "/confirm").status, 404);
}

TEST_F(StoreContract, OrdersBelongToTheirUserAndPackagesMustExist) {
    const std::string owner = api.login(ApiClient::newMobile())["accessToken"];
    const std::string stranger = api.login(ApiClient::newMobile())["accessToken"];
    // Calls the purchase endpoint directly, without submitting, so the order is still open when
    // the stranger and the wrong channel are tried on it.
    const std::string merchantOrderId =
        api.post("/app-api/business/store/vip/purchase", {{"vipPackageId", 1}}, owner).body["data"];
    const Json owned = order(merchantOrderId, owner);
    EXPECT_EQ(owned["code"], 0);
    // A stranger gets the same 3004 for reading the order and for submitting it.
    EXPECT_EQ(order(merchantOrderId, stranger)["code"], 3004);
    EXPECT_EQ(api.post("/app-api/pay/order/submit",
                       {{"id", owned["data"]["id"]}, {"channelCode", "alipay_qr"}}, stranger)
                  .body["code"],
              3004);
    EXPECT_EQ(
        api.post("/app-api/pay/order/submit", {{"id", owned["data"]["id"]}, {"channelCode", "bank"}}, owner)
            .body["code"],
        3006);
    EXPECT_EQ(api.post("/app-api/business/store/coin/purchase", {{"coinPackageId", 0}}, owner).body["code"],
              3003);
    EXPECT_EQ(api.post("/app-api/business/store/vip/purchase", {{"vipPackageId", 999}}, owner).body["code"],
              3003);
}

TEST_F(StoreContract, BuyingAnEpisodeChargesGiftCoinsOnceAndUnlocksIt) {
    const std::string token = api.login(ApiClient::newMobile())["accessToken"];
    const Json drama = dramaWithMode(1, token);
    const Json locked = firstLocked(drama);
    const int price = locked["priceInfo"]["price"];
    // The new account's 100 coins must cover the price, or the purchase below would be refused for
    // lack of coins.
    ASSERT_LE(price, 100);
    EXPECT_EQ(playUrl(locked, token)["code"], 2002);

    EXPECT_EQ(buyEpisode(locked, token)["data"], true);
    EXPECT_EQ(buyEpisode(locked, token)["data"], true) << "buying an unlocked episode again is free";
    // Two purchases, one charge: at a price of 30, both quantities would go from 100 to 70, since
    // the coins spent are gift coins.
    EXPECT_EQ(user(token)["coinQty"], 100 - price);
    EXPECT_EQ(user(token)["freeCoinQty"], 100 - price);
    EXPECT_EQ(playUrl(locked, token)["code"], 0);
    const Json after =
        api.get("/app-api/business/play/playlet/getInfo", {{"dramaKey", drama["dramaKey"]}}, token).body;
    // The count drops by one, not two, although the purchase was sent twice.
    EXPECT_EQ(after["data"]["leaveLockEp"], drama["leaveLockEp"].get<int>() - 1);

    const Json trade =
        api.get("/app-api/business/store/coin/order/trade-page", {}, token).body["data"]["list"][0];
    EXPECT_EQ(trade["coinTradeType"], 1);
    EXPECT_EQ(trade["freeCoinQty"], price);
    // In a trade the two quantities are separate shares, so coinQty is 0 when gift coins paid for
    // everything. In the balance, coinQty is the sum.
    EXPECT_EQ(trade["coinQty"], 0);
}

TEST_F(StoreContract, WholeDramaNeedsEnoughCoinsAndThenUnlocksEveryEpisode) {
    const std::string token = api.login(ApiClient::newMobile())["accessToken"];
    const Json drama = dramaWithMode(2, token);
    const Json locked = firstLocked(drama);
    const int price = locked["priceInfo"]["price"];
    // The price must exceed the 100 starting coins, or the refusal with 3001 could not be seen.
    ASSERT_GT(price, 100);
    EXPECT_EQ(buyEpisode(locked, token)["code"], 3001);
    EXPECT_EQ(user(token)["coinQty"], 100) << "a refused purchase costs nothing";

    const std::string coinOrder = api.buyAndPay("coin", 3, token);  // 3600 coins
    EXPECT_EQ(order(coinOrder, token)["data"]["subject"].get<std::string>().find("VIP"), std::string::npos);
    // Read after the recharge, so that the difference is the price of the drama alone.
    const int before = user(token)["coinQty"];
    EXPECT_EQ(buyEpisode(locked, token)["data"], true);
    EXPECT_EQ(user(token)["coinQty"], before - price);
    const Json after =
        api.get("/app-api/business/play/playlet/getInfo", {{"dramaKey", drama["dramaKey"]}}, token).body;
    EXPECT_EQ(after["data"]["leaveLockEp"], 0);
    // The purchase named the first locked episode; playing the last one shows that the whole drama
    // was opened.
    EXPECT_EQ(playUrl(after["data"]["videos"].back(), token)["code"], 0);
}

TEST_F(StoreContract, VipOpensEveryLockedEpisodeOfEveryMode) {
    const std::string token = api.login(ApiClient::newMobile())["accessToken"];
    const Json vipDrama = dramaWithMode(3, token);
    const Json locked = firstLocked(vipDrama);
    // A mode 3 episode is not for sale for coins, so this is 3002 and not the 3001 given for too
    // few coins.
    EXPECT_EQ(buyEpisode(locked, token)["code"], 3002);
    EXPECT_EQ(playUrl(locked, token)["code"], 2002);

    const std::string vipOrder = api.buyAndPay("vip", 2, token);
    // The paid panel tells a membership order by "VIP" in its subject.
    EXPECT_NE(order(vipOrder, token)["data"]["subject"].get<std::string>().find("VIP"), std::string::npos);
    const Json member = user(token);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // The LL suffix is needed: 27 days are 2,332,800,000 milliseconds, more than a 32-bit int can
    // hold.
    EXPECT_GT(member["vipExpireDate"].get<int64_t>(), now + 27LL * 24 * 3600 * 1000);
    EXPECT_EQ(member["coinQty"], 100) << "VIP is not paid in coins";
    EXPECT_EQ(playUrl(locked, token)["code"], 0);
    // Fetches the dramas again, because the locks in vipDrama date from before the membership.
    for (int mode : {1, 2, 3}) EXPECT_EQ(dramaWithMode(mode, token)["leaveLockEp"], 0) << mode;

    const Json records = api.get("/app-api/business/store/vip/page/user-purchasing",
                                 {{"pageNo", "1"}, {"pageSize", "10"}}, token)
                             .body["data"];
    ASSERT_EQ(records["total"], 1);
    EXPECT_EQ(records["list"][0]["vipPackageInfoName"],
              api.get("/app-api/business/store/vip/list-all").body["data"][1]["vipName"]);
    // Ten characters fit a year-month-day date without a time.
    EXPECT_EQ(records["list"][0]["beginDate"].get<std::string>().size(), 10u);
}

class PayConcurrencyContract : public testing::Test {};

TEST_F(PayConcurrencyContract, FiftySimultaneousConfirmationsCreditOnce) {
    // Uses a server of its own, so the burst of requests does not disturb tests that share one.
    ServerProcess server;
    ApiClient api(server);
    const std::string token = api.login(ApiClient::newMobile())["accessToken"];
    const std::string payPage = api.payPageFor("coin", 2, token);

    // These counters are changed by many threads at once, so they must be atomic. The checks wait
    // until the threads are joined.
    std::atomic<int> ready{0};
    std::atomic<int> paid{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> payers;
    for (int i = 0; i < 50; ++i) {
        payers.emplace_back([&] {
            // A client per thread keeps the requests from queueing behind one another on a shared
            // one.
            ApiClient own(server);
            // Threads wait here until all 50 are ready. Without this, the early ones could finish
            // before the last had started, and the confirmations would hardly overlap.
            ++ready;
            while (ready < 50) std::this_thread::yield();
            const int status = own.bare("POST", payPage + "/confirm").status;
            if (status == 200) ++paid;
            if (status == 409) ++refused;
        });
    }
    for (auto& payer : payers) payer.join();
    EXPECT_EQ(paid, 1);
    // Any status other than 200 or 409 is counted in neither total, so the two would no longer add
    // up to 50.
    EXPECT_EQ(refused, 49);
    // Package 2 brings 1320 coins, so one credit gives 1420. The two trades are the sign-up gift
    // and a single recharge.
    EXPECT_EQ(api.get("/app-api/user/member/get", {}, token).body["data"]["coinQty"], 100 + 1320);
    EXPECT_EQ(api.get("/app-api/business/store/coin/order/trade-page", {}, token).body["data"]["total"], 2);
}

class AutoPayContract : public testing::Test {};

TEST_F(AutoPayContract, SubmittedOrdersPayThemselves) {
    ServerProcess server({"--dev", "--auto-pay", "1"});
    ApiClient api(server);
    const std::string token = api.login(ApiClient::newMobile())["accessToken"];
    std::string merchantOrderId;
    // Only submits the order; nothing in this test presses confirm, so the payment must come from
    // the server.
    api.payPageFor("coin", 1, token, &merchantOrderId);
    int status = 0;
    // Stops as soon as the status leaves 0 and gives up after 50 x 200 ms, about ten seconds.
    for (int poll = 0; poll < 50 && status == 0; ++poll) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        status =
            api.get("/app-api/pay/order/get-by-merchant-order", {{"merchantOrderId", merchantOrderId}}, token)
                .body["data"]["status"];
    }
    EXPECT_EQ(status, 10);
    EXPECT_EQ(api.get("/app-api/user/member/get", {}, token).body["data"]["coinQty"], 700);
}

}  // namespace
