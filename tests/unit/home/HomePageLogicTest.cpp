/*
 * Drives the home page's logic, the top bar and the shared search history against scripted
 * answers, then looks at state, model signals and request counts. A fixture registers the
 * controllers and a test scripts or reuses answers, starts a load, usually waits for its coroutine
 * with `QCoro::waitFor`, and checks what the answer changed. The paging tests share one channel
 * endpoint whose size and failing page are fields that can change between calls. Signal spies
 * count only from their creation, so their place in a test matters.
 */
#include <qcoro/qcorotask.h>

#include <QSignalSpy>
#include <QTest>

#include "DateUtil.h"
#include "HomeFixture.h"
#include "HomePageLogic.h"
#include "NetworkIdle.h"
#include "Router.h"
#include "ToastUtil.h"
#include "TopMenuLogic.h"

namespace {

const std::string columnPath = "/app-api/business/home/playlet/getListByColumn";

// Id, key and title carry the drama's position, so a test can tell which page a row came from:
// `dramas(18, 2)` yields ids 18 and 19. A count of 0 yields "[]", the answer for a page past the
// end.
QByteArray dramas(int from, int count) {
    QByteArray list = "[";
    for (int i = 0; i < count; ++i)
        list +=
            (i ? "," : "") +
            QStringLiteral(R"({"id":%1,"unionKey":"k%1","title":"t%1","totalEp":10})").arg(from + i).toUtf8();
    return list + "]";
}

class HomePageLogicPagingTest : public HomeFixture {
protected:
    void SetUp() override {
        // The base goes first, so the host and `app` are in place when the page logic is made.
        HomeFixture::SetUp();
        logic = ControllerRegistry::instance().put<HomePageLogic>([] { return new HomePageLogic; });
        logic->state.loadControllers = {{7, false}, {8, false}};
        // Channel 7 has `channelSize` dramas in pages of 18; channel 8 has none.
        server.answer(columnPath, [this](const RecordedRequest& request) {
            const int page = request.queryValue("page").toInt();
            if (request.queryValue("columnId") != "7") return ok("[]");
            // Only channel 7 can fail, as other ids have returned by now. Pages are asked for from
            // 1, so a `failPage` of 0 fails none of them.
            if (failPage == page) return std::string(R"({"code":500,"msg":"服务繁忙","data":null})");
            const int from = (page - 1) * 18;
            // With 40 dramas, pages 1 to 3 start at 0, 18 and 36 and hold 18, 18 and 4. Page 4
            // starts at 54, where 40 - 54 is negative; the lower bound turns that into 0 and the
            // page is empty.
            return ok(dramas(from, qBound(0, channelSize - from, 18)));
        });
    }

    // The channel is made current before its page is asked for, because a page for a channel that
    // is not current is not drawn. The wait means the answer has been handled on return.
    void open(qint64 columnId) {
        logic->state.columnId = columnId;
        QCoro::waitFor(logic->getListByColumn(columnId, 1));
    }

    HomePageLogic* logic = nullptr;
    int channelSize = 18;
    int failPage = 0;
};

TEST_F(HomePageLogicPagingTest, AChannelOfOnePageEndsAtTheFirstEmptyFurtherPage) {
    open(7);
    EXPECT_EQ(logic->state.columnList.size(), 18);
    // A full page does not show whether it was the last. Only the empty page 2 ends the channel,
    // and as it brings no rows the page number stays at 1.
    EXPECT_TRUE(logic->state.hasMore);
    QCoro::waitFor(logic->loadMore());
    EXPECT_FALSE(logic->state.hasMore);
    EXPECT_EQ(logic->state.page, 1);
    EXPECT_EQ(logic->state.columnList.size(), 18);
    EXPECT_FALSE(logic->loadingMore());
    // Every answered page moves the page tracking to the channel.
    EXPECT_EQ(app->currentPageName, "home-7");
    EXPECT_EQ(app->currentPageId, "7");
}

TEST_F(HomePageLogicPagingTest, FurtherPagesAppendInOrderAndAFailureLeavesTheSamePageToRetry) {
    channelSize = 40;
    failPage = 3;
    QSignalSpy toasts(&ToastUtil::instance(), &ToastUtil::toastRequested);
    open(7);
    QCoro::waitFor(logic->loadMore());
    EXPECT_EQ(logic->state.page, 2);
    ASSERT_EQ(logic->state.columnList.size(), 36);
    // Ids equal positions in the channel, so id 35 at index 35 shows that page 2 went in behind
    // page 1.
    EXPECT_EQ(logic->state.columnList[35].id, 35);
    // Page 3 is refused. The page number has to stay at 2, since the next call works out from it
    // that page 3 is still due.
    QCoro::waitFor(logic->loadMore());
    EXPECT_TRUE(logic->state.hasMore);
    EXPECT_EQ(logic->state.page, 2);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0][0].toString(), "服务繁忙");
    failPage = 0;
    QCoro::waitFor(logic->loadMore());
    EXPECT_EQ(logic->state.columnList.size(), 40);
    EXPECT_EQ(logic->state.page, 3);
    QCoro::waitFor(logic->loadMore());
    EXPECT_FALSE(logic->state.hasMore);
}

// The grid on screen keeps its rows, and so its scroll position: a later page is inserted after them, a login
// change's refresh changes nothing, another channel's first page replaces the rows.
TEST_F(HomePageLogicPagingTest, TheChannelModelInsertsLaterPagesAndResetsOnlyForAnotherChannel) {
    channelSize = 40;
    open(7);
    CoverListModel* covers = logic->columnCovers();
    ASSERT_EQ(covers->rowCount(), 18);
    // The spies start after the first page is in, so its arrival is not counted.
    QSignalSpy resets(covers, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(covers, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(covers, &QAbstractItemModel::dataChanged);
    QCoro::waitFor(logic->loadMore());
    QCoro::waitFor(logic->loadMore());
    // Emits the signal by hand, without a real login or logout, to show that the refresh alone
    // leaves the model silent. The two inserts below are pages 2 and 3: 18 + 18 + 4 = 40 rows.
    emit app->session()->loginStateViewUpdate(false);
    EXPECT_EQ(covers->rowCount(), 40);
    EXPECT_EQ(inserts.size(), 2);
    EXPECT_EQ(resets.size() + changes.size(), 0);
    EXPECT_EQ(covers->data(covers->index(39), CoverListModel::TitleRole).toString(), "t39");

    // From here the endpoint returns ids 100 to 104 for whatever channel is asked. The fixture's
    // own answer would give channel 9 an empty page, and an empty first page replaces nothing.
    server.answer(columnPath, [](const RecordedRequest&) { return ok(dramas(100, 5)); });
    open(9);
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(covers->rowCount(), 5);
}

// The grid's end while a page's rows are still going in is not the channel's end: nothing more is asked for
// until the last of them is in.
TEST_F(HomePageLogicPagingTest, NoFurtherPageIsAskedForWhileAPageIsStillGoingIn) {
    channelSize = 60;
    open(7);
    CoverListModel* covers = logic->columnCovers();
    // Makes the model take a page in parts, so the request for page 2 is over while the model
    // still shows the 18 rows of page 1.
    covers->setFeedSize(6);
    QCoro::waitFor(logic->loadMore());
    ASSERT_TRUE(covers->feeding());
    EXPECT_EQ(covers->rowCount(), 18);
    // Taken after page 2 was answered, so the single further request expected at the end is the
    // one for page 3.
    const int asked = server.count(columnPath);
    // Asks before it feeds, so the refusal is also checked right before the last rows go in. The
    // loop ends only once `feed()` has brought `feeding()` to false.
    for (int frame = 0; covers->feeding(); ++frame) {
        logic->requestMore();
        EXPECT_FALSE(logic->loadingMore()) << frame;
        covers->feed();
    }
    EXPECT_EQ(covers->rowCount(), 36);
    logic->requestMore();
    // `requestMore()` does not wait for the answer, so the running load can be seen here before
    // the event loop is let go on. Page 3 then brings the list to 3 * 18 = 54.
    EXPECT_TRUE(logic->loadingMore());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !logic->loadingMore(); }));
    EXPECT_EQ(server.count(columnPath), asked + 1);
    EXPECT_EQ(logic->state.page, 3);
    EXPECT_EQ(logic->state.columnList.size(), 54);
}

TEST_F(HomePageLogicPagingTest, AnEmptyFirstPageKeepsTheOldListAndRefreshesNothing) {
    open(7);
    // Created after channel 7 was drawn, so it counts only what channel 8's empty answer sets off.
    QSignalSpy refreshes(logic, &Controller::refreshed);
    open(8);
    EXPECT_EQ(logic->state.columnList.size(), 18);
    EXPECT_TRUE(logic->state.hasMore);
    EXPECT_EQ(refreshes.size(), 0);
}

TEST_F(HomePageLogicPagingTest, APageOfAChannelLeftMeanwhileIsNotDrawn) {
    open(8);
    logic->state.columnId = 8;
    // Stands for an answer that arrives after the user has moved on: channel 8 is current, yet 18
    // dramas of channel 7 come in. The list is still empty from channel 8, so a single drawn row
    // would show.
    QCoro::waitFor(logic->getListByColumn(7, 1));
    EXPECT_TRUE(logic->state.columnList.isEmpty());
}

// The video page's back control returns to the channel the drama was opened from; any other way home shows
// the featured view.
TEST_F(HomePageLogicPagingTest, ComingBackByTheVideoPagesBackControlKeepsTheChannel) {
    open(7);
    logic->state.isFirst = false;
    logic->onReturn({}, Controller::Return::Back);
    EXPECT_EQ(logic->state.columnId, 7);
    // The page tracking goes to "home-0" although the channel stays 7; the answered page had set
    // it to "home-7" before.
    EXPECT_EQ(app->currentPageName, "home-0");
    logic->onReturn({}, Controller::Return::Navigated);
    EXPECT_EQ(logic->state.columnId, 0);
}

TEST_F(HomePageLogicPagingTest, PickingTheChannelOnScreenOrFeaturedTwiceSendsNothing) {
    open(7);
    const int before = server.count(columnPath);
    logic->selectChannel(7, "c7");
    // Channel 0 is the featured view, so setting it by hand makes `selectFeatured()` pick what is
    // already on screen. The request count covers both picks, the spy only this second one.
    logic->state.columnId = 0;
    QSignalSpy refreshes(logic, &Controller::refreshed);
    logic->selectFeatured();
    EXPECT_EQ(server.count(columnPath), before);
    EXPECT_EQ(refreshes.size(), 0);
}

class HomePageLogicLoadTest : public HomeFixture {
protected:
    // The mark is static and would otherwise carry a test's value into the tests that follow.
    void TearDown() override { HomePageLogic::firstLoadMark = defaultMark; }

    // Read while the fixture object is built, before a test body can change the static.
    const int defaultMark = HomePageLogic::firstLoadMark;

    // Tests call this again and again and read state that an earlier call filled, so they count on
    // `put` returning the instance already registered instead of making another.
    HomePageLogic* logic() {
        return ControllerRegistry::instance().put<HomePageLogic>([] { return new HomePageLogic; });
    }
};

TEST_F(HomePageLogicLoadTest, FeaturedLoadFillsTheStateAndTheSharedMenusAndHotList) {
    server.answer("/app-api/business/home/theater/getBannerList",
                  ok(R"([{"bannerId":1,"bigImg":"b","dramaInfo":{"id":3,"unionKey":"k3","title":"t3"}}])"));
    // The second menu has no columnId. It is kept all the same and shows up below as id 0.
    server.answer("/app-api/business/home/baseColumn/getList",
                  ok(R"([{"columnId":4,"name":"都市"},{"name":"无号"}])"));
    server.answer("/app-api/business/home/theater/getContentList",
                  ok(R"([{"id":1,"label":"榜单","contentList":)" + dramas(0, 12) + "}]"));
    server.answer("/app-api/business/search/playlet/getHotList", ok(R"([{"title":"h1"},{"title":"h2"}])"));
    // Has to be set before the load starts, and small enough for `isFirst` to turn false within
    // the 2000 ms waited at the end.
    HomePageLogic::firstLoadMark = 50;
    QCoro::waitFor(logic()->homeDataInit());
    // The page shows the answers at once; the first-load mark follows, without holding it back.
    EXPECT_FALSE(logic()->isLoading());
    EXPECT_TRUE(logic()->state.isFirst);
    // Waited for by itself, so the hot list checks below do not depend on when `homeDataInit()`
    // returns.
    QCoro::waitFor(logic()->getHotList());
    EXPECT_EQ(logic()->state.bannerList.size(), 1);
    EXPECT_EQ(app->catalogue()->menuList.size(), 2);
    ASSERT_EQ(logic()->state.loadControllers.size(), 2);
    EXPECT_EQ(logic()->state.loadControllers[1].id, 0);
    EXPECT_EQ(logic()->state.sectionList.size(), 1);
    EXPECT_EQ(app->catalogue()->hotSearchList.size(), 2);
    EXPECT_EQ(app->catalogue()->hotList, app->catalogue()->hotSearchList);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !logic()->state.isFirst; }, 2000));
}

TEST_F(HomePageLogicLoadTest, ABackEndThatIsDownEndsTheLoadingWithToastsAndKeepsNothingStale) {
    // No scripted server answers here, so the requests fail to connect instead of getting an error
    // envelope.
    Config::instance().host = QStringLiteral("http://127.0.0.1:9");
    QSignalSpy toasts(&ToastUtil::instance(), &ToastUtil::toastRequested);
    QCoro::waitFor(logic()->homeDataInit());
    EXPECT_FALSE(logic()->isLoading());
    EXPECT_EQ(toasts.size(), 3);
    EXPECT_TRUE(logic()->state.isFirst);
    // Back up: coming back to the page loads again, once.
    Config::instance().host = server.url();
    server.answer("/app-api/business/home/theater/getContentList", ok(R"([{"label":"s"}])"));
    logic()->onReturn({}, Controller::Return::Navigated);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return logic()->state.sectionList.size() == 1 && !logic()->isLoading(); }));
    // Attempts made while the host was unreachable did not arrive at this server, so its counts
    // start at 0 and reach 1 through the return to the page.
    for (const std::string path : {"/app-api/user/member/get", "/app-api/business/search/playlet/getHotList",
                                   "/app-api/business/action/view/getPlayletList"})
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.count(path) == 1; })) << path;
    ASSERT_TRUE(networkIdle());
    logic()->onReturn({}, Controller::Return::Navigated);
    EXPECT_EQ(server.count("/app-api/business/home/theater/getContentList"), 1);
}

TEST_F(HomePageLogicLoadTest, TheHomeUserRecordAlsoSetsTheBalanceAndVipExpiryAfterARestart) {
    server.answer("/app-api/user/member/get",
                  ok(R"({"accountId":12,"nickname":"n","coinQty":130,"vipExpireDate":4102444800000})"));
    QCoro::waitFor(logic()->getUserInfo());
    EXPECT_EQ(app->session()->userInfo().nickname, "n");
    EXPECT_EQ(app->session()->coinBalance(), 130);
    // A price equal to the balance is still affordable.
    EXPECT_TRUE(app->session()->isCoinEnough(130));
    EXPECT_EQ(app->session()->vipExpiry(), 4102444800000);
    EXPECT_TRUE(app->isVip());
}

TEST_F(HomePageLogicLoadTest, HistoryAsksForOneDramaOfThePastWeek) {
    const std::string path = "/app-api/business/action/view/getPlayletList";
    server.answer(path, ok("[]"));
    QCoro::waitFor(logic()->fetchPlayletHistory());
    // Stops here unless there is exactly one request; with none, the loop below would pass without
    // checking anything.
    ASSERT_EQ(server.count(path), 1);
    for (const RecordedRequest& request : server.requests(path)) {
        EXPECT_EQ(request.queryValue("page"), "1");
        EXPECT_EQ(request.queryValue("size"), "1");
        // The query is searched as a whole, so the test does not fix which parameters carry the
        // two dates.
        const QString all = QString::fromStdString(request.query());
        EXPECT_TRUE(all.contains(DateUtil::toDay())) << all.toStdString();
        EXPECT_TRUE(all.contains(DateUtil::weekAgo())) << all.toStdString();
    }
}

TEST_F(HomeFixture, TheSearchHistoryModelFollowsAddsAndTheClearInPlace) {
    SearchHistoryModel* history = app->catalogue()->history();
    QSignalSpy inserted(history, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(history, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(history, &QAbstractItemModel::modelReset);
    // The history holds four: five inserts and one removal leave e, d, c, b, newest first.
    for (const char* keyword : {"a", "b", "c", "d", "e"}) app->historyAdd(QString::fromLatin1(keyword));
    EXPECT_EQ(inserted.count(), 5);
    EXPECT_EQ(removed.count(), 1) << "the fifth keyword pushes the oldest out";
    ASSERT_EQ(history->rowCount(), 4);
    EXPECT_EQ(history->data(history->index(0), SearchHistoryModel::KeywordRole).toString(), "e");
    EXPECT_EQ(history->data(history->index(3), SearchHistoryModel::KeywordRole).toString(), "b");
    EXPECT_EQ(TopMenuLogic::instance().hotHeight(history->rowCount()), TopMenuLogic::hotListHeight(4));
    TopMenuLogic::instance().clearHistory();
    EXPECT_TRUE(app->catalogue()->searchHistory().isEmpty());
    EXPECT_EQ(history->rowCount(), 0);
    // The clear is announced as one reset, not as a removal for each row.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(TopMenuLogic::instance().hotHeight(history->rowCount()), TopMenuLogic::hotListHeight(0));
}

TEST_F(HomeFixture, TheBarTakesTheSharedMenusWhenThePageChanges) {
    TopMenuLogic& bar = TopMenuLogic::instance();
    Router::instance().setRoutes({{"/home", {}, nullptr}, {"/search", {}, nullptr}});
    Router::instance().push("/home");
    QList<MenuData> menus;
    for (int id = 1; id <= 7; ++id) {
        MenuData menu;
        menu.columnId = id;
        menu.name = QString::number(id);
        menus.append(menu);
    }
    app->catalogue()->menuList = menus;
    QSignalSpy all(&bar, &TopMenuLogic::menusChanged);
    Router::instance().push("/search");
    // Seven menus split into the first five for the bar and 6 and 7 for the overflow list, whose
    // row 0 is therefore column 6.
    ASSERT_EQ(bar.menus()->rowCount(), 5);
    EXPECT_EQ(bar.menus()->data(bar.menus()->index(4), MenuListModel::NameRole).toString(), "5");
    ASSERT_EQ(bar.moreMenus()->rowCount(), 2);
    EXPECT_EQ(bar.moreMenus()->data(bar.moreMenus()->index(0), MenuListModel::ColumnIdRole).toLongLong(), 6);
    EXPECT_TRUE(bar.hasAll());
    EXPECT_EQ(all.count(), 1);
    // Three menus fit the bar, so going back has to empty the overflow list as well and turn
    // `hasAll()` off.
    app->catalogue()->menuList = menus.mid(0, 3);
    Router::instance().back();
    EXPECT_EQ(bar.menus()->rowCount(), 3);
    EXPECT_EQ(bar.moreMenus()->rowCount(), 0);
    EXPECT_FALSE(bar.hasAll());
}

TEST_F(HomePageLogicLoadTest, SigningOutTakesAwayTheContinueWatchingCard) {
    server.answer("/app-api/business/action/view/getPlayletList", ok(dramas(0, 1)));
    HomePageLogic* home = logic();
    QCoro::waitFor(home->fetchPlayletHistory());
    // Without a card at this point the sign-out would have nothing to take away and the test would
    // prove nothing.
    ASSERT_TRUE(home->showHistory());
    QSignalSpy changed(home, &HomePageLogic::historyChanged);
    app->session()->logout();
    EXPECT_FALSE(home->showHistory());
    // More than one signal is fine; at least one is needed for a view to notice that the card has
    // gone.
    EXPECT_GE(changed.size(), 1);
}

}  // namespace
