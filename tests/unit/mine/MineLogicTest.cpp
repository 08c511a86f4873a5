#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "CollectLogic.h"
#include "DateUtil.h"
#include "HistoryLogic.h"
#include "MineFixture.h"
#include "MineLogic.h"
#include "NetworkIdle.h"
#include "OrderLogic.h"
#include "Router.h"
#include "ServiceLogic.h"
#include "TopMenuLogic.h"
#include "UseCoinLogic.h"

namespace {

const std::string userPath = "/app-api/user/member/get";
const std::string trackingPath = "/app-api/report/data/tracking-single";

class MineLogicTest : public MineFixture {
protected:
    // Opening the page and changing the menu both send reports, so these are answered before a
    // test starts.
    void SetUp() override {
        MineFixture::SetUp();
        server.answer(trackingPath, R"({"code":0,"data":true})");
    }

    // Waits until the user request has reached the server, not until its answer is applied; tests
    // that need the record must wait further. The count is compared with 1, so this works once per
    // test.
    MineLogic* open() {
        MineLogic* logic = put<MineLogic>();
        EXPECT_TRUE(waitFor([&] { return server.count(userPath) == 1; }));
        return logic;
    }

    // The pages entered once `count` reports have arrived, sorted: reports travel on parallel
    // connections, so their arrival order is not the order they were sent in.
    QStringList entered(int count) {
        QStringList pages;
        waitFor([&] {
            // The server hands back its full list of requests at each check, so the pages are
            // gathered anew or they would appear twice.
            pages.clear();
            for (const RecordedRequest& request : server.requests(trackingPath)) {
                const QJsonObject body =
                    QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
                // The content field is a string that itself holds JSON and needs a second parse.
                const QJsonObject content =
                    QJsonDocument::fromJson(body.value("content").toString().toUtf8()).object();
                // An absent close field also reads as 0 and counts as entering.
                if (body.value("name").toString() == "PAGE" && content.value("close").toInt() == 0)
                    pages << content.value("pageId").toString() + " " + content.value("pageName").toString();
            }
            return pages.size() >= count;
        });
        // If the wait times out, the pages found so far are returned and the caller's comparison
        // fails with them.
        pages.sort();
        return pages;
    }
};

TEST_F(MineLogicTest, VipLineNamesTheExpiryWhetherItHasPassedOrNot) {
    const qint64 expiry = QDateTime(QDate(2030, 5, 17), QTime(12, 0)).toMSecsSinceEpoch();
    EXPECT_EQ(MineLogic::vipLine(std::nullopt), "");

    // Through the page: the clock decides the card, not the line.
    server.answer(userPath,
                  ok(QStringLiteral(R"({"nickname":"阿糖","vipExpireDate":%1})").arg(expiry).toUtf8()));
    MineLogic* logic = open();
    ASSERT_TRUE(waitFor([&] { return logic->nickname() == "阿糖"; }));
    app->session()->now = [] { return QDateTime(QDate(2030, 5, 16), QTime(9, 0)); };
    EXPECT_TRUE(logic->isVip());
    EXPECT_EQ(logic->vipText(), "会员2030-05-17到期");
    app->session()->now = [] { return QDateTime(QDate(2030, 5, 18), QTime(9, 0)); };
    EXPECT_FALSE(logic->isVip());
    EXPECT_EQ(logic->vipText(), "会员2030-05-17到期");
}

TEST_F(MineLogicTest, TheCardsShowTheReloadedRecordAndDefaultsForWhatItLacks) {
    struct Case {
        QByteArray record;
        QString nickname;
        QString avatar;
        qint64 coins;
        qint64 freeCoins;
    };
    // The second record lacks the shown fields, the third has a null name, an empty avatar and a
    // quoted number: "12" must still count as 12 coins.
    const Case cases[] = {
        {R"({"nickname":"阿糖","avatar":"http://a.test/me.png","coinQty":130,"freeCoinQty":30})", "阿糖",
         "http://a.test/me.png", 130, 30},
        {R"({"accountId":7})", "", "http://pictures.test/avatar.webp", 0, 0},
        {R"({"nickname":null,"avatar":"","coinQty":"12"})", "", "http://pictures.test/avatar.webp", 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.toStdString());
        // A new AppControl holds no user record, so a default seen in one round cannot be a value
        // left over from the round before.
        ControllerRegistry::instance().clear();
        app = ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
        // The server's count runs on through the rounds, so each round expects one more than it
        // found.
        const int asked = server.count(userPath);
        server.answer(userPath, ok(c.record));
        MineLogic* logic = put<MineLogic>();
        QSignalSpy changed(logic, &MineLogic::userChanged);
        // The request alone is not enough: the signal shows that the answer has been taken over as
        // well.
        ASSERT_TRUE(waitFor([&] { return server.count(userPath) == asked + 1 && changed.size() > 0; }));
        EXPECT_EQ(logic->nickname(), c.nickname);
        EXPECT_EQ(logic->avatar(), c.avatar);
        EXPECT_EQ(logic->coinQty(), c.coins);
        EXPECT_EQ(logic->freeCoinQty(), c.freeCoins);
        EXPECT_EQ(logic->vipText(), "");
    }
}

TEST_F(MineLogicTest, AFailedReloadKeepsTheRecordAlreadyHeld) {
    UserInfoData held;
    held.nickname = QStringLiteral("阿糖");
    held.coinQty = 5;
    app->session()->applyUserRecord(held);
    server.answer(userPath, R"({"code":500,"msg":"服务繁忙","data":null})");
    MineLogic* logic = open();
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(logic->nickname(), "阿糖");
    EXPECT_EQ(logic->coinQty(), 5);
}

TEST_F(MineLogicTest, EachMenuChangeReportsOnePageAndTheSelectedEntryNone) {
    MineLogic* logic = open();
    EXPECT_EQ(entered(1), QStringList{"mine-0 mine-观看历史"});
    QSignalSpy selected(logic, &MineLogic::selectedIndexChanged);

    // The first 5 and the 1 are changes, the repeated 5 is not, and 6 and -1 are ignored. That
    // makes two signals and, with the report sent on opening, three page entries.
    logic->selectMenu(5);
    logic->selectMenu(5);
    logic->selectMenu(1);
    logic->selectMenu(6);
    logic->selectMenu(-1);

    EXPECT_EQ(entered(3),
              (QStringList{"mine-0 mine-观看历史", "mine-1 mine-我的收藏", "mine-5 mine-联系客服"}));
    EXPECT_EQ(selected.size(), 2);
    EXPECT_EQ(logic->selectedIndex(), 1);
    EXPECT_EQ(app->currentPageId, "mine-1");
    EXPECT_EQ(app->currentPageName, "mine-我的收藏");
}

TEST_F(MineLogicTest, SubViewControllersStayWithTheirDataAcrossMenuChanges) {
    const std::string historyPath = "/app-api/business/action/view/getPlayletList";
    const std::string collectPath = "/app-api/business/action/collect/getPlayletList";
    server.answer(historyPath, ok(R"([{"id":1,"title":"甲","positionInfo":{"id":11,"sortId":3}}])"));
    server.answer(collectPath, ok(R"([{"id":2,"title":"乙"}])"));
    MineLogic* logic = open();

    // The first call creates the controller and thereby starts its load, so the answers are
    // scripted before it.
    HistoryLogic* history = logic->historyLogic();
    ASSERT_TRUE(waitFor([&] { return !history->isLoading(); }));
    logic->selectMenu(1);
    CollectLogic* collect = logic->collectLogic();
    ASSERT_TRUE(waitFor([&] { return !collect->isLoading(); }));
    logic->selectMenu(0);
    logic->selectMenu(1);
    logic->selectMenu(0);

    // Equal pointers show that the controllers were kept, and single requests further down show
    // that returning to a menu entry loads nothing again.
    EXPECT_EQ(logic->historyLogic(), history);
    EXPECT_EQ(logic->collectLogic(), collect);
    EXPECT_EQ(logic->orderLogic(), logic->orderLogic());
    EXPECT_EQ(logic->useCoinLogic(), logic->useCoinLogic());
    EXPECT_EQ(logic->serviceLogic(), logic->serviceLogic());
    EXPECT_EQ(history->list()->rowCount(), 1);
    EXPECT_EQ(collect->list()->rowCount(), 1);
    EXPECT_EQ(server.count(historyPath), 1);
    EXPECT_EQ(server.count(collectPath), 1);
}

TEST_F(MineLogicTest, TheTopBarsAvatarDoesNothingOnTheUserCentre) {
    Router::instance().setRoutes({{"/home", {}, nullptr}, {"/mine", {}, nullptr}});
    Router::instance().push("/home");
    Router::instance().push("/mine");
    MineLogic* logic = open();
    logic->selectMenu(2);
    const int route = Router::instance().current()->id;

    TopMenuLogic::instance().openUserCentre();
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(Router::instance().current()->id, route);
    EXPECT_EQ(Router::instance().stack().size(), 2u);
    EXPECT_EQ(logic->selectedIndex(), 2);
    EXPECT_EQ(server.count(userPath), 1);
    Router::instance().reset();
}

}  // namespace
