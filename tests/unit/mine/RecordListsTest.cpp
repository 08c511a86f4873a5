#include <QSignalSpy>
#include <atomic>

#include "CoinRecordLogic.h"
#include "MineFixture.h"
#include "NetworkIdle.h"
#include "ToastUtil.h"
#include "UseCoinLogic.h"
#include "VipRecordLogic.h"

namespace {

const std::string coinPath = "/app-api/business/store/coin/page/user";
const std::string usagePath = "/app-api/business/store/coin/order/trade-page";

TEST(RecordRowsTest, PurchaseRowsWithAndWithoutTheirFields) {
    CoinHistoryDataList coin;
    coin.price = 30;
    coin.paidTime = QStringLiteral("2026-12-01 10:00:00");
    coin.totalCoinQty = 3600;
    EXPECT_EQ(CoinRecordLogic::row(coin), (RecordRow{"¥30", "购买日期：2026-12-01 10:00:00", "+3600"}));
    // A missing price reads as 0, but a missing coin total leaves the bare plus sign.
    EXPECT_EQ(CoinRecordLogic::row({}), (RecordRow{"¥0", "购买日期：", "+"}));

    VipRecordListData vip;
    vip.paidAmount = 25;
    vip.beginDate = QStringLiteral("2026-12-01");
    vip.endDate = QStringLiteral("2027-01-01");
    vip.vipPackageInfoName = QStringLiteral("月卡");
    // The third text is the package name as given; without one it stays empty, and without dates
    // just the dash between them remains.
    EXPECT_EQ(VipRecordLogic::row(vip), (RecordRow{"¥25", "有效日期：2026-12-01——2027-01-01", "月卡"}));
    EXPECT_EQ(VipRecordLogic::row({}), (RecordRow{"¥0", "有效日期：——", ""}));
}

TEST(RecordRowsTest, TradeTypesCarryTheirLabelAndWhetherCoinsCameInOrWentOut) {
    struct Case {
        std::optional<qint64> type;
        QString label;
        QString sign;
    };
    // Types 2, 3, 5, 6 and 7 bring coins in. The others listed count as spending, the unknown and
    // the absent type included, and those have no label either.
    const Case cases[] = {
        {1, "解锁视频", "-"}, {2, "充值", "+"},     {3, "系统赠送", "+"}, {5, "每日签到", "+"},
        {6, "广告任务", "+"}, {7, "每日任务", "+"}, {9, "免费释放", "-"}, {std::nullopt, "", "-"},
        {0, "", "-"},         {4, "", "-"},         {8, "", "-"},         {10, "", "-"},
        {-3, "", "-"},
    };
    for (const Case& c : cases) {
        // The value -99 is just the trace's mark for an absent type; no row uses it as a type.
        SCOPED_TRACE(c.type.value_or(-99));
        EXPECT_EQ(UseCoinLogic::tradeLabel(c.type), c.label);
        EXPECT_EQ(UseCoinLogic::tradeSign(c.type), c.sign);
    }
    CoinDetailList spent;
    spent.coinTradeType = 1;
    spent.coinQty = 3;
    spent.freeCoinQty = 2;
    // Paid and free coins are added into one amount: 3 + 2 = 5.
    EXPECT_EQ(UseCoinLogic::row(spent), (RecordRow{"解锁视频", "", "-5"}));
    CoinDetailList gift;
    gift.coinTradeType = 3;
    gift.freeCoinQty = 100;
    // The paid amount is absent here and counts as 0 in the sum.
    EXPECT_EQ(UseCoinLogic::row(gift), (RecordRow{"系统赠送", "", "+100"}));
    CoinDetailList unknown;
    unknown.coinTradeType = 8;
    unknown.coinQty = 4;
    // An unknown type loses its label but must still show its amount.
    EXPECT_EQ(UseCoinLogic::row(unknown), (RecordRow{"", "", "-4"}));
}

class RecordListsTest : public MineFixture {
protected:
    // `total` records, served in pages of the request's size.
    void serve(const std::string& path, int total, const char* row) {
        // The row text is kept as a pointer and read at each request, so it must stay alive as
        // long as the server answers; string literals do.
        server.answer(path, [total, row](const RecordedRequest& request) {
            const int page = request.queryValue("pageNo").toInt();
            const int size = request.queryValue("pageSize").toInt();
            QByteArray list;
            // With 25 records and size 10, page 3 runs from 20 to 24. Page 4 would start at 30, so
            // the loop does not run and the list is empty, although total still says 25.
            for (int i = (page - 1) * size; i < qMin(total, page * size); ++i)
                list += (list.isEmpty() ? "" : ",") + QByteArray(row);
            return ScriptedReply(
                ok(R"({"total":)" + QByteArray::number(total) + R"(,"list":[)" + list + "]}"));
        });
    }

    // Asks for the next page and waits for its answer.
    static void more(RecordListLogic* logic) {
        logic->loadMore();
        // Ends at once when nothing is loading, as after the end of a list. A timeout is not
        // reported, so callers check the result.
        waitFor([&] { return !logic->loadingMore(); });
    }
};

TEST_F(RecordListsTest, PagesFollowUntilTheFirstEmptyOneAndNoRequestAfterIt) {
    serve(coinPath, 25, R"({"price":6,"paidTime":"2026-12-01 10:00:00","totalCoinQty":600})");
    auto* logic = put<CoinRecordLogic>();
    ASSERT_TRUE(waitFor([&] { return !logic->isLoading(); }));
    EXPECT_EQ(logic->list()->rowCount(), 10);
    more(logic);
    more(logic);
    EXPECT_EQ(logic->list()->rowCount(), 25);
    EXPECT_EQ(logic->page(), 3);
    EXPECT_TRUE(logic->hasMore());
    more(logic);
    EXPECT_FALSE(logic->hasMore());
    EXPECT_EQ(logic->page(), 3);
    EXPECT_EQ(server.count(coinPath), 4);

    logic->loadMore();
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(server.count(coinPath), 4);
    EXPECT_FALSE(logic->loadingMore());
    EXPECT_EQ(server.requests(coinPath).back().queryValue("pageNo"), "4");
}

TEST_F(RecordListsTest, AFullFirstPageThenAnEmptyOneEndsTheList) {
    serve(usagePath, 18, R"({"coinTradeType":1,"coinQty":30})");
    auto* logic = put<UseCoinLogic>();
    ASSERT_TRUE(waitFor([&] { return !logic->isLoading(); }));
    EXPECT_EQ(logic->list()->rowCount(), 18);
    EXPECT_EQ(server.requests(usagePath).front().queryValue("pageSize"), "18");
    more(logic);
    EXPECT_FALSE(logic->hasMore());
    EXPECT_EQ(logic->list()->rowCount(), 18);
    logic->loadMore();
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(server.count(usagePath), 2);
}

TEST_F(RecordListsTest, AnEmptyFirstPageOrAnAnswerWithoutDataShowsTheEmptyView) {
    // The last answer claims three records but carries no list; the total by itself must not
    // produce rows or keep the list open.
    for (const std::string& answer : {ok(R"({"total":0,"list":[]})"), ok("null"), ok(R"({"total":3})")}) {
        SCOPED_TRACE(answer);
        // A new controller for each answer, so that the first load is tested and not a reload.
        startOver();
        server.answer("/app-api/business/store/vip/page/user-purchasing", answer);
        auto* logic = put<VipRecordLogic>();
        ASSERT_TRUE(waitFor([&] { return !logic->isLoading(); }));
        EXPECT_EQ(logic->list()->rowCount(), 0);
        EXPECT_FALSE(logic->hasMore());
    }
}

TEST_F(RecordListsTest, AFailedPageToastsItsErrorKeepsTheRowsAndCanBeAskedAgain) {
    // Page 2 fails until this is set to 0. It is read at each request, so the same handler serves
    // the failure and the retry.
    std::atomic<int> failing = 2;
    server.answer(usagePath, [&failing](const RecordedRequest& request) {
        const int page = request.queryValue("pageNo").toInt();
        if (page == failing) return ScriptedReply(R"({"code":500,"msg":"服务繁忙","data":null})");
        if (page > 2) return ScriptedReply(ok(R"({"list":[]})"));
        // The first record is written without a comma and the loop adds 17 more, which fills a
        // page of 18.
        QByteArray list = R"({"coinTradeType":2,"coinQty":600})";
        for (int i = 1; i < 18; ++i) list += R"(,{"coinTradeType":2,"coinQty":600})";
        return ScriptedReply(ok("{\"list\":[" + list + "]}"));
    });
    QSignalSpy toasts(&ToastUtil::instance(), &ToastUtil::toastRequested);
    auto* logic = put<UseCoinLogic>();
    ASSERT_TRUE(waitFor([&] { return !logic->isLoading(); }));
    more(logic);
    ASSERT_EQ(toasts.size(), 1);
    // Here the server's own message is shown, unlike in the favourites list, where a failed later
    // page is silent.
    EXPECT_EQ(toasts[0][0].toString(), "服务繁忙");
    EXPECT_EQ(logic->list()->rowCount(), 18);
    EXPECT_TRUE(logic->hasMore());
    // The number must not advance on failure, or the retry would ask for page 3, which is empty,
    // and end the list at 18 rows.
    EXPECT_EQ(logic->page(), 1);

    failing = 0;
    more(logic);
    EXPECT_EQ(logic->list()->rowCount(), 36);
    EXPECT_EQ(server.requests(usagePath).back().queryValue("pageNo"), "2");
}

TEST_F(RecordListsTest, ABackEndDownOrAnsweringGarbageEndsThePlaceholderWithAMessage) {
    QSignalSpy toasts(&ToastUtil::instance(), &ToastUtil::toastRequested);
    server.answer(coinPath,
                  [](const RecordedRequest&) { return ScriptedReply("<html>502 Bad Gateway</html>", 502); });
    auto* garbage = put<CoinRecordLogic>();
    ASSERT_TRUE(waitFor([&] { return !garbage->isLoading(); }));
    EXPECT_EQ(garbage->list()->rowCount(), 0);

    startOver();
    Config::instance().host = QStringLiteral("http://127.0.0.1:%1").arg(ScriptedServer::closedPort());
    auto* down = put<UseCoinLogic>();
    ASSERT_TRUE(waitFor([&] { return !down->isLoading(); }));
    EXPECT_EQ(down->list()->rowCount(), 0);
    ASSERT_EQ(toasts.size(), 2);
    for (const auto& toast : toasts) EXPECT_FALSE(toast[0].toString().isEmpty());
}

}  // namespace
