/*
 * Exercises buying coin and VIP packages, the order polls that follow, and the lock dialogs, with
 * a scripted loopback server in place of the real back end. A typical test loads both package
 * lists, taps tiles or agrees to pay, then spins the event loop until a state is reached, and
 * judges the result by the requests the server recorded and the toasts that were shown. The host
 * setting, controller registry, toast source and dialog host are process-wide, so the fixture
 * points them at its own server and controller before a test body runs. Counts on the server grow
 * through a whole test, which is why table-driven tests compare against a count taken before each
 * case.
 */
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "AppControl.h"
#include "CleanState.h"
#include "Config.h"
#include "ControllerRegistry.h"
#include "DialogHost.h"
#include "NetworkIdle.h"
#include "StoreScript.h"
#include "ToastUtil.h"

namespace {

const std::string coinPurchase = "/app-api/business/store/coin/purchase";
const std::string vipPurchase = "/app-api/business/store/vip/purchase";
const std::string lookup = "/app-api/pay/order/get-by-merchant-order";
const std::string submit = "/app-api/pay/order/submit";
const std::string userGet = "/app-api/user/member/get";

// What an unlock action answers, at once.
QCoro::Task<bool> answered(bool bought) {
    co_return bought;
}

// Members are destroyed in reverse order of declaration: the listener goes first and cuts the
// toast connection while the toast list still exists, and the server goes last, after the clean-up
// object. Keep that order when adding members.
class PurchaseHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host is set before the controller is created, so nothing the controller asks for can
        // go to another address.
        Config::instance().host = server.url();
        // The registry takes the factory; the fixture holds a plain pointer that it does not
        // delete.
        app = ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
        // A short interval lets a poll of thirty lookups finish well inside the 5000 ms that
        // qWaitFor allows by default.
        app->store()->orders()->pollInterval = 20;
        // Tied to the fixture, not to the controller: nothing may reach the fixture once the test is over.
        QObject::connect(&ToastUtil::instance(), &ToastUtil::toastRequested, &listener,
                         [this](const QString& text) { toasts.append(text); });
    }

    // Blocks on each coroutine in turn by running an event loop, so both answers have been applied
    // when it returns. Tests that tap a tile by index need this first.
    void loadPackages() {
        QCoro::waitFor(app->store()->getVIPList());
        QCoro::waitFor(app->store()->getCoinList());
    }

    static QJsonObject json(const std::string& body) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    }

    // Both polls have stopped and their last answers are in.
    bool pollsEnded() {
        // The second wait is skipped when polling does not stop in time, and the result is then
        // false. Waiting for the network afterwards matters because a stopped timer may leave a
        // lookup in flight.
        return QTest::qWaitFor([&] { return !app->store()->orders()->isPolling(); }) && networkIdle();
    }

    StoreScript server;
    CleanState clean;
    AppControl* app = nullptr;
    QStringList toasts;
    QObject listener;
};

TEST_F(PurchaseHelperTest, ListsArriveWithTheirFirstPackagePicked) {
    // The spy is attached before loading, so it sees one selection change for each of the two
    // lists.
    QSignalSpy selection(app->store(), &PurchaseHelper::selectionChanged);
    loadPackages();
    ASSERT_EQ(app->store()->coinPackages.size(), 3);
    ASSERT_EQ(app->store()->vipPackages.size(), 2);
    EXPECT_EQ(app->store()->selectedCoin().id, 11);
    EXPECT_EQ(app->store()->selectedVip().id, 21);
    EXPECT_EQ(app->store()->selectedCoinIndex(), 0);
    EXPECT_EQ(app->store()->selectedVipIndex(), 0);
    EXPECT_EQ(app->store()->selectedVipName(), "月卡");
    EXPECT_EQ(selection.count(), 2);
    PackageListModel* coins = app->store()->coinPackageList();
    ASSERT_EQ(coins->rowCount(), 3);
    EXPECT_EQ(coins->data(coins->index(1), PackageListModel::FreeCoinQtyRole).toLongLong(), 300);
    PackageListModel* vips = app->store()->vipPackageList();
    ASSERT_EQ(vips->rowCount(), 2);
    EXPECT_EQ(vips->data(vips->index(0), PackageListModel::VipNameRole).toString(), "月卡");
}

// An empty array, null data and an error code all leave the store as it was: no packages, index -1
// and an id without a value. Even the error that carries a message raises no toast here.
TEST_F(PurchaseHelperTest, EmptyOrFailedListsChangeNothing) {
    for (const char* body : {R"({"code":0,"msg":"","data":[]})", R"({"code":0,"msg":"","data":null})",
                             R"({"code":500,"msg":"down","data":null})"}) {
        server.coinList = body;
        server.vipList = body;
        loadPackages();
        EXPECT_TRUE(app->store()->coinPackages.isEmpty()) << body;
        EXPECT_TRUE(app->store()->vipPackages.isEmpty()) << body;
        EXPECT_EQ(app->store()->selectedCoinIndex(), -1) << body;
        EXPECT_FALSE(app->store()->selectedCoin().id.has_value()) << body;
    }
    EXPECT_TRUE(toasts.isEmpty());
}

// The two kinds share one highlight: picking a VIP tile clears the coin pick, and picking a coin
// tile clears the VIP pick. With three coin tiles the valid indexes are 0 to 2, so a tap on 3
// leaves index 2 in place.
TEST_F(PurchaseHelperTest, APickBeforeAgreeingMovesTheHighlightOnly) {
    loadPackages();
    app->store()->onTapVipItem(1);
    EXPECT_EQ(app->store()->selectedVip().id, 22);
    EXPECT_EQ(app->store()->selectedVipIndex(), 1);
    EXPECT_FALSE(app->store()->selectedCoin().id.has_value());
    EXPECT_EQ(app->store()->selectedCoinIndex(), -1);
    app->store()->onTapCoinItem(2);
    EXPECT_EQ(app->store()->selectedCoin().id, 13);
    EXPECT_FALSE(app->store()->selectedVip().id.has_value());
    EXPECT_EQ(app->store()->selectedVipIndex(), -1);
    app->store()->onTapCoinItem(3);  // no such tile
    EXPECT_EQ(app->store()->selectedCoinIndex(), 2);
    // A count of zero proves something only once pending requests have landed, hence the wait
    // before it.
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(server.count(coinPurchase) + server.count(vipPurchase), 0);
}

// After loading, both lists have a first package picked, and agreeing without a tap buys the coin
// one, id 11. The second agreement must not add a purchase or a submission.
TEST_F(PurchaseHelperTest, AgreeingBuysTheHighlightedPackageAndShowsItsCode) {
    loadPackages();
    app->store()->agreeAndPay();
    app->store()->agreeAndPay();  // a double tap
    EXPECT_TRUE(app->store()->payAgreed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->store()->orders()->qrContent().isEmpty(); }));
    // The code can appear before a duplicate request has reached the server; waiting for idle
    // gives such a duplicate time to show up in the counts.
    ASSERT_TRUE(networkIdle());
    ASSERT_EQ(server.count(coinPurchase), 1);
    EXPECT_EQ(server.bodies(coinPurchase)[0], R"({"coinPackageId":11})");
    ASSERT_EQ(server.count(submit), 1);
    // The body is compared as text, so field order, the explicit nulls and the nested object are
    // all part of the expectation.
    EXPECT_EQ(server.bodies(submit)[0],
              R"({"id":1,"channelCode":"alipay_qr","returnUrl":"http://127.0.0.1/notify",)"
              R"("displayMode":"qrcode","ChannelExtras":{"property1":null,"property2":null}})");
    EXPECT_EQ(app->store()->orders()->qrContent(), "http://127.0.0.1/pay/1");
    EXPECT_EQ(app->store()->orders()->payOrder().merchantOrderId, "M1");
    EXPECT_EQ(app->store()->orders()->orderStatus(), 0);
}

// Agreement outlives the first order: the later coin tap sends its purchase without another call
// to agreeAndPay, and replaces code 1 and order M1 with code 2 and order M2.
TEST_F(PurchaseHelperTest, APickWhileAgreedBuysAtOnce) {
    loadPackages();
    app->store()->onTapVipItem(0);
    app->store()->agreeAndPay();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return app->store()->orders()->qrContent() == "http://127.0.0.1/pay/1"; }));
    ASSERT_EQ(server.count(vipPurchase), 1);
    EXPECT_EQ(server.bodies(vipPurchase)[0], R"({"vipPackageId":21})");

    app->store()->onTapCoinItem(1);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return app->store()->orders()->qrContent() == "http://127.0.0.1/pay/2"; }));
    ASSERT_EQ(server.count(coinPurchase), 1);
    EXPECT_EQ(server.bodies(coinPurchase)[0], R"({"coinPackageId":12})");
    EXPECT_EQ(app->store()->orders()->payOrder().merchantOrderId, "M2");
}

// Overlapping purchases must not leave the code from one order beside the id or the poll of
// another. Whichever submission answers last decides all three together.
TEST_F(PurchaseHelperTest, ADoubleTapWhileAgreedShowsPollsAndReportsOneAndTheSameOrder) {
    loadPackages();
    app->store()->agreeAndPay();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return app->store()->orders()->qrContent() == "http://127.0.0.1/pay/1"; }));
    // Two picks: the first order's submission answers after the second's.
    server.delaySubmission(2, 300);
    app->store()->onTapCoinItem(1);
    app->store()->onTapCoinItem(2);
    // Both picks bought, and the late first submission answered.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Three purchases: one from agreeing and one from each of the two picks. Checking the code
        // as well makes the wait last until the delayed answer has been applied.
        return server.count(coinPurchase) == 3 &&
               app->store()->orders()->qrContent() == "http://127.0.0.1/pay/2";
    }));
    EXPECT_EQ(server.count(coinPurchase), 3);
    ASSERT_EQ(app->store()->orders()->qrContent(), "http://127.0.0.1/pay/2");
    EXPECT_EQ(app->store()->orders()->payOrder().merchantOrderId, "M2");
    // The paid status is scripted only now, so it cannot be used up by a lookup made before the
    // orders settled.
    server.setStatuses({10});
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->store()->orders()->orderStatus() == 10; }));
    EXPECT_EQ(server.bodies(lookup).back(), "M2") << "the poll follows the order whose code is shown";
    EXPECT_EQ(app->store()->orders()->payOrder().merchantOrderId, "M2");
}

// Status 30 marks the order finished but does not end the poll, because a later lookup may still
// report 10. Only the paid answer raises the toast and starts the five user refreshes.
TEST_F(PurchaseHelperTest, FailedThenPaidEndsPaidWithOneToastAndFiveRefreshes) {
    loadPackages();
    // The lookup before submission takes the 0; the poll then reads 30, 30 and 10. The repeated 30
    // gives the test time to see the failed state before the paid one.
    server.setStatuses({0, 30, 30, 10});
    QSignalSpy balance(app->session(), &Session::coinBalanceChanged);
    app->store()->agreeAndPay();
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->store()->orders()->orderStatus() == 30; }));
    EXPECT_TRUE(app->store()->orders()->orderFinished());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->store()->orders()->orderStatus() == 10; }));
    EXPECT_TRUE(app->store()->orders()->orderFinished());
    // Taken as soon as the paid status is seen, as the base for checking that the poll really
    // stopped.
    const int lookupsWhenPaid = server.count(lookup);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.count(userGet) == 5; }));
    ASSERT_TRUE(pollsEnded());
    EXPECT_EQ(server.count(userGet), 5);
    EXPECT_EQ(app->session()->coinBalance(), 105);
    // One balance signal is expected per refresh, so a refresh that is skipped or applied twice
    // shows up here even when the final figure is right.
    EXPECT_EQ(balance.count(), 5);
    EXPECT_EQ(toasts, QStringList{"充值成功"});
    // The poll stopped with the paid answer (a lookup already in flight may still land).
    EXPECT_LE(server.count(lookup), lookupsWhenPaid + 1);
}

// Giving up after thirty lookups is not a failure: the status stays 0 and the code stays on
// screen, so it can still be scanned.
TEST_F(PurchaseHelperTest, AnUnpaidOrderIsLookedUpThirtyTimesThenLeftAlone) {
    loadPackages();
    // Set before agreeing, so the poll starts with it; thirty rounds at 5 take a quarter of the
    // time they need at the fixture's 20.
    app->store()->orders()->pollInterval = 5;
    app->store()->agreeAndPay();
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->store()->orders()->orderPollCount == 30; }));
    ASSERT_TRUE(pollsEnded());
    // One lookup before submission, thirty by the poll.
    EXPECT_EQ(server.count(lookup), 31);
    EXPECT_EQ(app->store()->orders()->orderStatus(), 0);
    EXPECT_EQ(app->store()->orders()->qrContent(), "http://127.0.0.1/pay/1");
}

// Calls the user poll directly, without an order, so the user requests counted come from the
// refreshes alone. Restarting must begin a full new run of five, not finish the remainder of the
// old one.
TEST_F(PurchaseHelperTest, ASecondPaymentRestartsTheFiveRefreshes) {
    app->store()->orders()->startPolling2();
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->store()->orders()->userPollCount == 2; }));
    // Read again rather than taken as 2. No event loop runs between this line and the restart, so
    // the count cannot move in between.
    const int before = app->store()->orders()->userPollCount;
    app->store()->orders()->startPolling2();
    EXPECT_EQ(app->store()->orders()->userPollCount, 0);
    // With two refreshes done before the restart, the total is 2 + 5 = 7; resuming the old run
    // would stop at 5.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.count(userGet) == before + 5; }));
    ASSERT_TRUE(pollsEnded());
    EXPECT_EQ(server.count(userGet), before + 5);
}

// Paying again repeats the kind bought before, here VIP, and does not need a new tap or agreement.
TEST_F(PurchaseHelperTest, RefreshAfterAFailedOrderBuysAgain) {
    loadPackages();
    // The 0 goes to the lookup before submission and the 30 to the poll.
    server.setStatuses({0, 30});
    app->store()->onTapVipItem(0);
    app->store()->agreeAndPay();
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->store()->orders()->orderStatus() == 30; }));
    // The script is emptied before paying again, so that the new order is not reported as failed
    // too. Lookups without a scripted status read as unpaid.
    server.setStatuses({});
    app->store()->payAgain();
    // The old failure is wiped at once, before the new order arrives, while the finished flag is
    // still set. The flag therefore cannot be derived from the status alone.
    EXPECT_EQ(app->store()->orders()->orderStatus(), 0);
    EXPECT_TRUE(app->store()->orders()->orderFinished());
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->store()->orders()->payOrder().merchantOrderId == "M2"; }));
    EXPECT_EQ(server.count(vipPurchase), 2);
}

// Each case spoils one step of the chain of purchase, lookup and submission, and the submits
// column tells whether the flow got as far as submitting. A refusal shows the server's own
// message; a missing order id or order ends the flow silently; a missing submission result has a
// text of its own; an error without a message shows "Exception".
TEST_F(PurchaseHelperTest, FailuresShowTheirToastAndEndTheFlow) {
    const struct {
        const char* name;
        std::string purchase;
        std::string lookupAnswer;
        std::string submitAnswer;
        QStringList toasts;
        int submits;
    } cases[] = {
        {"purchase refused", R"({"code":3003,"msg":"套餐不存在","data":null})", {}, {}, {"套餐不存在"}, 0},
        {"purchase without order id", R"({"code":0,"msg":"","data":""})", {}, {}, {}, 0},
        {"lookup refused", {}, R"({"code":3004,"msg":"订单不存在","data":null})", {}, {"订单不存在"}, 0},
        {"lookup without order", {}, R"({"code":0,"msg":"","data":null})", {}, {}, 0},
        {"submission refused", {}, {}, R"({"code":3006,"msg":"渠道不可用","data":null})", {"渠道不可用"}, 1},
        {"submission without result", {}, {}, R"({"code":0,"msg":"","data":null})", {"订单提交失败"}, 1},
        {"error without text", R"({"code":500,"data":null})", {}, {}, {"Exception"}, 0},
    };
    loadPackages();
    for (const auto& c : cases) {
        server.setPurchaseAnswer(c.purchase);
        server.setLookupAnswer(c.lookupAnswer);
        server.setSubmitAnswer(c.submitAnswer);
        const int submitsBefore = server.count(submit);
        toasts.clear();
        // Waiting for the coroutine itself means the whole chain has ended before the toasts and
        // counts are compared, with no timing involved.
        QCoro::waitFor(app->store()->purchaseCoin());
        EXPECT_EQ(toasts, c.toasts) << c.name;
        EXPECT_EQ(server.count(submit) - submitsBefore, c.submits) << c.name;
        EXPECT_EQ(app->store()->orders()->qrContent(), "") << c.name;
    }
}

// A poll that keeps failing reports it once, so the user is not shown the same toast at every
// interval. Starting a poll again resets that, even for the same order id.
TEST_F(PurchaseHelperTest, FailedPollLookupsToastOncePerPollRun) {
    loadPackages();
    // This purchase must succeed before the lookup answer is spoiled, or there would be no running
    // poll to fail.
    QCoro::waitFor(app->store()->purchaseCoin());
    server.setLookupAnswer(R"({"code":3004,"msg":"订单不存在","data":null})");
    const int lookups = server.count(lookup);
    // Four further lookups are enough to show a repeated toast, if there were one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.count(lookup) >= lookups + 4; }));
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(toasts, QStringList{"订单不存在"});
    EXPECT_EQ(app->store()->orders()->orderStatus(), 0);
    // A new order's poll tells its own failure once more.
    app->store()->orders()->startPolling("M1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return toasts.size() == 2; }));
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(toasts.size(), 2);
}

// The answer is matched against the order being polled, not just applied: M1 reports paid after M9
// has taken its place, and neither the status nor the toasts react.
TEST_F(PurchaseHelperTest, ALateAnswerForAReplacedOrderIsIgnored) {
    // So long an interval keeps timed lookups out of the test, leaving the paid status to the
    // lookup made by hand.
    app->store()->orders()->pollInterval = 100000;
    loadPackages();
    QCoro::waitFor(app->store()->purchaseCoin());
    app->store()->orders()->startPolling("M9");
    server.setStatuses({10});
    QCoro::waitFor(app->store()->orders()->getPayCallback("M1"));
    EXPECT_EQ(app->store()->orders()->orderStatus(), 0);
    EXPECT_TRUE(toasts.isEmpty());
}

// Opening the coin lock drops the coin highlight, so agreeing at once asks for a package instead
// of buying. After a tap, the kind tapped last is bought, as the case with a VIP tile followed by
// a coin tile shows.
TEST_F(PurchaseHelperTest, AgreeingInTheCoinLockBuysTheHighlightedPackageOfTheKindPickedLast) {
    const struct {
        const char* name;
        std::function<void(AppControl*)> picks;
        std::string path;
        std::string body;
    } cases[] = {
        {"nothing picked: no coin tile is highlighted", [](AppControl*) {}, "", ""},
        {"a coin tile", [](AppControl* a) { a->store()->onTapCoinItem(2); }, coinPurchase,
         R"({"coinPackageId":13})"},
        {"a VIP tile", [](AppControl* a) { a->store()->onTapVipItem(1); }, vipPurchase,
         R"({"vipPackageId":22})"},
        {"a VIP tile, then a coin tile",
         [](AppControl* a) {
             a->store()->onTapVipItem(1);
             a->store()->onTapCoinItem(0);
         },
         coinPurchase, R"({"coinPackageId":11})"},
    };
    loadPackages();
    for (const auto& c : cases) {
        const int before = server.count(coinPurchase) + server.count(vipPurchase);
        toasts.clear();
        // The case before may have left the payment agreed. Opening the dialog has to withdraw
        // that, or the two taps of the last case would each buy at once.
        app->showLockDialog(1, 1000, 3, [] { return answered(false); });
        c.picks(app);
        app->store()->agreeAndPay();
        // A pick with nothing highlighted sends nothing; any other sends its purchase.
        const int expected = c.path.empty() ? before : before + 1;
        // The outcome of the wait is not used, since the expectations below check the same count
        // and also name the case.
        QTest::qWaitFor([&] { return server.count(coinPurchase) + server.count(vipPurchase) == expected; });
        if (c.path.empty()) {
            EXPECT_EQ(server.count(coinPurchase) + server.count(vipPurchase), before) << c.name;
            EXPECT_EQ(toasts, QStringList{"请先选择套餐"}) << c.name;
            EXPECT_FALSE(app->store()->payAgreed()) << c.name;
        } else {
            EXPECT_EQ(server.count(coinPurchase) + server.count(vipPurchase), before + 1) << c.name;
            // The last body is the one to look at, because the coin path already holds a request
            // from an earlier case.
            EXPECT_EQ(server.bodies(c.path).back(), c.body) << c.name;
            EXPECT_TRUE(app->store()->payAgreed()) << c.name;
        }
    }
}

// Four attempts lead to four toasts: agreeing in the VIP dialog, agreeing in the coin dialog,
// paying again, and calling the VIP purchase directly. None of them leaves the payment agreed.
TEST_F(PurchaseHelperTest, NoPurchaseIsSentWithoutAPackage) {
    // Empty lists: nothing is highlighted in any dialog.
    server.coinList = R"({"code":0,"msg":"","data":[]})";
    server.vipList = R"({"code":0,"msg":"","data":[]})";
    loadPackages();
    app->store()->showVipDialog();
    app->store()->agreeAndPay();
    app->store()->showCoinDialog();
    app->store()->agreeAndPay();
    app->store()->payAgain();
    QCoro::waitFor(app->store()->purchaseVip());
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(server.count(coinPurchase) + server.count(vipPurchase), 0);
    EXPECT_EQ(toasts.size(), 4);
    EXPECT_FALSE(app->store()->payAgreed());
}

// A second tap while the action is still running is ignored, so the action runs once. The dialog
// closes when the action answers true and stays open when it answers false.
TEST_F(PurchaseHelperTest, TheUnlockConfirmationClosesOnceTheEpisodeIsBoughtAndIgnoresTapsMeanwhile) {
    for (const bool bought : {true, false}) {
        QSignalSpy closes(&DialogHost::instance(), &DialogHost::closeRequested);
        int runs = 0;
        // A lambda's captures live in the lambda object, not in the coroutine frame, so the stored
        // action has to stay alive until the body resumes after its sleep. The 50 ms pause is what
        // makes the second tap fall inside the first run.
        app->showLockDialog(1, 0, 0, [&runs, bought]() -> QCoro::Task<bool> {
            ++runs;
            co_await QCoro::sleepFor(std::chrono::milliseconds(50));
            co_return bought;
        });
        app->store()->unlockEpisode();
        app->store()->unlockEpisode();
        // When nothing was bought, the wait is expected to time out: 500 ms is ten times the
        // action's pause, long enough for a wrong close to show.
        EXPECT_TRUE(QTest::qWaitFor([&] { return closes.count() == 1; }, 500) == bought) << bought;
        EXPECT_EQ(runs, 1) << bought;
    }
}

// Lock types 1 and 2 depend on whether the coins are enough, type 3 leads to the VIP dialog either
// way, and other values, negative ones included, open nothing.
TEST_F(PurchaseHelperTest, LockDialogChoice) {
    using D = PurchaseHelper::LockDialog;
    const struct {
        int lockType;
        bool enough;
        D dialog;
    } cases[] = {
        {1, true, D::CoinLockE}, {1, false, D::CoinLock}, {2, true, D::CoinLockE},
        {2, false, D::CoinLock}, {3, true, D::VipLock},   {3, false, D::VipLock},
        {0, true, D::None},      {4, false, D::None},     {-1, true, D::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PurchaseHelper::chooseLockDialog(c.lockType, c.enough), c.dialog) << c.lockType << c.enough;
}

// Without agreement the prompt wins over any status. Once agreed, 10 shows the paid panel and 30
// the failed one, while the others tried, 0 and 20, keep the code on screen.
TEST(PayPanel, FollowsTheAgreementAndTheOrderStatus) {
    using P = PurchaseHelper::PayPanel;
    const struct {
        bool agreed;
        int status;
        P panel;
    } cases[] = {
        {false, 0, P::Prompt}, {false, 10, P::Prompt}, {false, 30, P::Prompt}, {true, 0, P::Code},
        {true, 20, P::Code},   {true, 10, P::Paid},    {true, 30, P::Failed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PurchaseHelper::choosePayPanel(c.agreed, c.status), c.panel) << c.agreed << c.status;
}

// No one is signed in, so a price of 0 is covered and gives the confirmation, while 1000 is not
// and gives the coin lock. The VIP lock keeps the coin pick, unlike the other two.
TEST_F(PurchaseHelperTest, ShowLockDialogOpensTheChosenDialogAndClearsTheCoinPick) {
    loadPackages();
    app->store()->setPayAgreed(true);
    QSignalSpy opened(&DialogHost::instance(), &DialogHost::opened);
    const struct {
        int lockType;
        qint64 price;
        DialogHost::Dialog kind;
        bool coinCleared;
    } cases[] = {
        {1, 0, DialogHost::Dialog::UnlockConfirm, true}, {1, 1000, DialogHost::Dialog::CoinLock, true},
        {2, 0, DialogHost::Dialog::UnlockConfirm, true}, {2, 1000, DialogHost::Dialog::CoinLock, true},
        {3, 0, DialogHost::Dialog::VipLock, false},
    };
    for (const auto& c : cases) {
        app->store()->onTapCoinItem(1);
        app->store()->setPayAgreed(false);
        opened.clear();
        app->showLockDialog(c.lockType, c.price, 7, [] { return answered(false); });
        ASSERT_EQ(opened.count(), 1) << c.lockType;
        // The signal's arguments are read by position: the dialog kind is the second and the
        // property map the fourth.
        EXPECT_EQ(opened[0][1].value<DialogHost::Dialog>(), c.kind) << c.lockType;
        const QVariantMap props = opened[0][3].toMap();
        EXPECT_EQ(props.value("wholeDrama").toBool(), c.lockType == 2);
        EXPECT_EQ(props.value("remaining").toLongLong(), 7);
        EXPECT_EQ(app->store()->selectedCoinIndex() == -1, c.coinCleared) << c.lockType;
        EXPECT_FALSE(app->store()->payAgreed());
    }
    // An unknown lock type opens nothing and leaves the coin pick from the last round untouched.
    opened.clear();
    app->showLockDialog(0, 0, 0, [] { return answered(false); });
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(app->store()->selectedCoinIndex(), 1);
}

// Each lock dialog replaces the stored action, so an unlock cannot buy the episode of a dialog
// opened earlier.
TEST_F(PurchaseHelperTest, UnlockRunsTheActionOfTheLastLockDialog) {
    int first = 0, second = 0;
    app->showLockDialog(1, 0, 0, [&] {
        ++first;
        return answered(false);
    });
    app->showLockDialog(1, 0, 0, [&] {
        ++second;
        return answered(false);
    });
    app->store()->unlockEpisode();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// Trailing zeros are dropped down to one decimal: 1990 becomes 19.9 and 600 becomes 6.0, while 605
// keeps both digits as 6.05. The sign is kept, so -150 gives -1.5.
TEST(PaidAmount, IsCentsAsYuanWithAtLeastOneDecimal) {
    const struct {
        qint64 cents;
        const char* text;
    } cases[] = {{600, "6.0"},  {1990, "19.9"},   {0, "0.0"},  {1999, "19.99"},
                 {605, "6.05"}, {19800, "198.0"}, {5, "0.05"}, {-150, "-1.5"}};
    for (const auto& c : cases) EXPECT_EQ(OrderPipeline::formatAmount(c.cents), c.text) << c.cents;
}

// Before any order has been read, the panel's values are 0.0 and not VIP, so they can be asked for
// at any time.
TEST_F(PurchaseHelperTest, PaidPanelLinesFollowTheOrderSubject) {
    EXPECT_EQ(app->store()->orders()->paidAmount(), "0.0");
    EXPECT_FALSE(app->store()->orders()->paidIsVip());
    server.setLookupAnswer(
        R"({"code":0,"msg":"","data":{"merchantOrderId":"M1","subject":"VIP会员 月卡","price":1990,"id":1}})");
    QCoro::waitFor(app->store()->orders()->getPayOrder("M1"));
    EXPECT_TRUE(app->store()->orders()->paidIsVip());
    EXPECT_EQ(app->store()->orders()->paidAmount(), "19.9");
}

}  // namespace
