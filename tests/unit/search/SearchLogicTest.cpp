/*
 * Tests the search page's logic through the real router, dialogs and controllers, against a
 * scripted back end that can hold, fail or refuse answers. A test opens the page with a keyword,
 * fetches the logic object the page registered, drives it as the page would, and waits for its
 * loading flags to drop. Results are read from the logic and its models, from the requests the
 * back end recorded, and from the route and dialogs that followed. Router, registry and dialog
 * host are shared by the whole process, so the fixture empties the first two around each test.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "AppControl.h"
#include "AppPages.h"
#include "Config.h"
#include "ControllerRegistry.h"
#include "DialogHost.h"
#include "EpisodeTileModel.h"
#include "NetworkIdle.h"
#include "Router.h"
#include "SearchBackend.h"
#include "SearchLogic.h"
#include "SearchResultModel.h"
#include "SearchWidget.h"
#include "ToastUtil.h"

namespace {

// Collects the file names of opened dialogs and the toast texts, so a test can compare what the
// user would have seen as plain lists.
class SearchLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        Config::instance().host = backend.url();
        ControllerRegistry::instance().clear();
        Router::instance().reset();
        app = ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
        // Pages and dialogs are the application's own tables, so pushing a route here builds the
        // same controllers as in the application.
        Router::instance().setRoutes(AppPages::routes());
        DialogHost::instance().setDialogs(AppPages::dialogs());
        QObject::connect(
            &DialogHost::instance(), &DialogHost::opened, &receiver,
            [this](int, DialogHost::Dialog, const QUrl& content) { dialogs.append(content.fileName()); });
        QObject::connect(&ToastUtil::instance(), &ToastUtil::toastRequested, &receiver,
                         [this](const QString& text) { toasts.append(text); });
    }
    void TearDown() override {
        Router::instance().reset();
        ControllerRegistry::instance().clear();
    }

    // Opens the search page for the keyword and waits for its first page.
    SearchLogic* open(const QString& keyword) {
        Router::instance().push("/search", {{"text", keyword}});
        // The logic is looked up again after each push, since the pointer from an earlier page may
        // no longer be the current one.
        logic = ControllerRegistry::instance().find<SearchLogic>();
        waitLoaded();
        return logic;
    }
    void waitLoaded() {
        // A failed ASSERT leaves only this helper, not the calling test, and works only in a
        // function returning void; the caller goes on after a timeout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !logic->isLoading(); }, 5000));
    }
    void waitMore() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !logic->loadingMore(); }, 5000));
    }
    // Signs in without a login request, by setting a token and applying a user record. VIP means
    // an expiry one day ahead, 86,400,000 ms.
    void signIn(qint64 coins, bool vip = false) {
        app->session()->localInfo.token = QStringLiteral("token");
        UserInfoData user;
        user.coinQty = coins;
        if (vip) user.vipExpireDate = QDateTime::currentMSecsSinceEpoch() + 86'400'000;
        app->session()->applyUserRecord(user);
    }
    // The pages entered, in order (the entering half of each tracking pair).
    QStringList pagesEntered() {
        QStringList ids;
        for (const QJsonObject& page : backend.pagesEntered())
            if (page["close"].toInt() == 0) ids.append(page["pageId"].toString());
        return ids;
    }

    SearchBackend backend;
    AppControl* app = nullptr;
    SearchLogic* logic = nullptr;
    QObject receiver;
    QStringList dialogs;
    QStringList toasts;
};

// The keyword has 40 matches at 18 a page, so the rows go 18, 36, 40 and then stay at 40. The end
// is recognised by an empty page, not by a short one.
TEST_F(SearchLogicTest, PagesThroughTheKeywordOnScreenUntilAnEmptyPageAndANewSearchStartsAgain) {
    open("many");
    EXPECT_EQ(logic->resultCount(), 18);
    EXPECT_EQ(logic->results()->rowCount(), 18);
    EXPECT_EQ(logic->countText(), " 40个 ");
    EXPECT_TRUE(logic->hasMore());

    // The box is edited after the search: later pages still continue "many".
    logic->setSearchText("other");
    QSignalSpy inserted(logic->results(), &QAbstractItemModel::rowsInserted);
    // The last round fetches the empty fourth page: it inserts no rows and does not advance the
    // page number, which is why two inserts and page 3 are expected below.
    for (int expected : {36, 40, 40}) {
        logic->loadMore();
        waitMore();
        EXPECT_EQ(logic->resultCount(), expected);
    }
    EXPECT_EQ(inserted.size(), 2);
    EXPECT_FALSE(logic->hasMore());
    EXPECT_EQ(logic->state.page, 3);
    const qsizetype requests = backend.searchesMade().size();
    logic->loadMore();
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(backend.searchesMade().size(), requests) << "an empty page turns load-more off for good";

    logic->search();
    waitLoaded();
    EXPECT_EQ(logic->resultCount(), 1);
    // One row is far less than a full page of 18, yet load-more stays on until a page comes back
    // empty.
    EXPECT_TRUE(logic->hasMore());

    QStringList sent;
    for (const SearchBackend::Search& search : backend.searchesMade()) {
        sent.append(search.keyword + "/" + QString::number(search.page));
        EXPECT_EQ(search.size, 18);
    }
    EXPECT_EQ(sent, QStringList({"many/1", "many/2", "many/3", "many/4", "other/1"}));
    // Each of the five requests leaves its own page record, including the empty page, named after
    // the keyword searched and not the text in the box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pagesEntered().size() == 5; }, 5000));
    EXPECT_EQ(pagesEntered(),
              QStringList({"search-many", "search-many", "search-many", "search-many", "search-other"}));
}

// An answer counts only if its search is still the latest. Holding replies on the server makes the
// overtaking certain instead of a matter of timing.
TEST_F(SearchLogicTest, AnswersOfAnOlderSearchAreDropped) {
    // A first page overtaken by a newer search.
    backend.hold("slowword");
    // Pushed directly because open() waits for loading to end, which cannot happen while the
    // answer is held.
    Router::instance().push("/search", {{"text", "slowword"}});
    logic = ControllerRegistry::instance().find<SearchLogic>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.searchesMade().size() == 1; }, 5000));
    logic->setSearchText("many");
    logic->search();
    waitLoaded();
    ASSERT_EQ(logic->resultCount(), 18);
    backend.release();
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(logic->resultCount(), 18);
    EXPECT_EQ(logic->state.keyword, "many");

    // A later page overtaken by a new search.
    backend.hold("many");
    logic->loadMore();
    // The third request is page 2 of "many", after the first pages of "slowword" and "many".
    // Waiting for it ensures that it is really under way when the new search starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.searchesMade().size() == 3; }, 5000));
    logic->setSearchText("none");
    logic->search();
    waitLoaded();
    // A new search clears the load-more flag itself; the held answer has not come back yet and
    // could not do it.
    EXPECT_FALSE(logic->loadingMore());
    backend.release();
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(logic->resultCount(), 0);
    EXPECT_EQ(logic->emptyText(), "抱歉，未搜到“none”相关结果");
}

// The cases build on each other: "fail" keeps the 18 rows left by "many", and "none" then empties
// the list.
TEST_F(SearchLogicTest, FirstPagesThatBringNothingEndThePlaceholder) {
    open("many");
    const struct {
        const char* keyword;
        int rows;
        const char* count;
    } cases[] = {
        {"fail", 18, " 40个 "},  // a failure keeps the results on screen
        {"none", 0, " 0个 "},
        {"nodata", 0, " 0个 "},  // an answer without data reads as no match
    };
    for (const auto& c : cases) {
        logic->setSearchText(c.keyword);
        logic->search();
        // Loading is set before search() returns, so waiting for it to drop cannot end early on
        // the old state.
        EXPECT_TRUE(logic->isLoading());
        waitLoaded();
        EXPECT_EQ(logic->resultCount(), c.rows) << c.keyword;
        EXPECT_EQ(logic->countText(), c.count) << c.keyword;
    }
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(", ").toStdString();

    // A back end that is gone ends the placeholder too.
    Config::instance().host = QStringLiteral("http://127.0.0.1:9");
    logic->search();
    waitLoaded();
    EXPECT_EQ(logic->resultCount(), 0);
}

// The empty text needs a keyword even when no answer was accepted. With nothing on screen the
// failed search supplies it; with results on screen, their own keyword stays.
TEST_F(SearchLogicTest, AFailedSearchWithNothingOnScreenStillNamesItsKeyword) {
    open("fail");
    EXPECT_EQ(logic->resultCount(), 0);
    EXPECT_EQ(logic->emptyText(), "抱歉，未搜到“fail”相关结果");

    // After an empty answer, the next failure names its own keyword.
    logic->setSearchText("none");
    logic->search();
    waitLoaded();
    Config::instance().host = QStringLiteral("http://127.0.0.1:9");
    logic->setSearchText("gone");
    logic->search();
    waitLoaded();
    EXPECT_EQ(logic->emptyText(), "抱歉，未搜到“gone”相关结果");

    // With results on screen a failure leaves them, and load-more, with their keyword.
    Config::instance().host = backend.url();
    logic->setSearchText("many");
    logic->search();
    waitLoaded();
    logic->setSearchText("fail");
    logic->search();
    waitLoaded();
    EXPECT_EQ(logic->resultCount(), 18);
    // Load-more continues the results being shown: it asks for page 2 of "many" although the box
    // and the last search say "fail".
    logic->loadMore();
    waitMore();
    EXPECT_EQ(backend.searchesMade().last().keyword, "many");
    EXPECT_EQ(backend.searchesMade().last().page, 2);
}

// The samples cover spaces, quotes, characters with a meaning in URLs, emoji made of several code
// units, and a keyword of 200 characters. The longest one must also survive in the page record.
TEST_F(SearchLogicTest, KeywordsReachTheServerIntactAndComeBackAsTheyWere) {
    const QString keywords[] = {
        QStringLiteral("two words"),       QStringLiteral("\"quoted\" 'single'"),
        QStringLiteral("100% & more=1?#"), QStringLiteral("甜宠 😀👍🏽"),
        QString(200, QChar(u'长')),
    };
    open(keywords[0]);
    for (const QString& keyword : keywords) {
        logic->setSearchText(keyword);
        logic->search();
        waitLoaded();
        EXPECT_EQ(backend.searchesMade().last().keyword, keyword);
        EXPECT_EQ(logic->resultCount(), 1) << keyword.toStdString();
        EXPECT_EQ(logic->state.keyword, keyword);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return pagesEntered().contains("search-" + keywords[4]); }, 5000));
}

TEST_F(SearchLogicTest, EpisodeTapDecidesLikeTheVideoPage) {
    // Row 0 is drama 1 (coins per episode), row 1 drama 2 (VIP only). Episodes 1 and 2 are free.
    const struct {
        const char* name;
        bool signedIn, vip, autoUnlock;
        qint64 coins;
        int row, episode;
        const char* dialog;    // "" for none
        const char* purchase;  // "" for none
        int openedAt;          // episode number the video page opens at, 0 for none
    } cases[] = {
        {"free, signed out", false, false, false, 0, 0, 0, "", "", 1},
        {"locked, signed out", false, false, true, 100, 0, 2, "LoginView.qml", "", 0},
        {"locked, VIP", true, true, false, 0, 1, 5, "", "", 6},
        {"automatic unlock with enough coins", true, false, true, 30, 0, 2, "", "v1-3", 3},
        {"automatic unlock, too few coins", true, false, true, 29, 0, 3, "CoinLockDialog.qml", "", 0},
        {"automatic unlock off", true, false, false, 30, 0, 3, "CoinLockEDialog.qml", "", 0},
        {"VIP drama never bought by itself", true, false, true, 100, 1, 2, "VipLockDialog.qml", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh router, registry and controller, so sign-in and the automatic
        // unlock setting do not carry over. The back end is shared, hence the purchase offset
        // taken below.
        Router::instance().reset();
        ControllerRegistry::instance().clear();
        app = ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
        dialogs.clear();
        if (c.signedIn) signIn(c.coins, c.vip);
        app->setAutoUnlock(c.autoUnlock);
        open("many");
        const qsizetype purchases = backend.purchasesMade().size();

        logic->tapEpisode(c.row, c.episode);
        if (c.openedAt) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return Router::instance().currentName() == "/video"; }, 5000));
            const QVariantMap arguments = Router::instance().arguments();
            EXPECT_EQ(arguments["index"].toInt(), c.openedAt);
            EXPECT_EQ(arguments["videoName"].toString(), QStringLiteral("第%1集").arg(c.openedAt));
            EXPECT_EQ(arguments["dramaKey"].toString(), QStringLiteral("d%1").arg(c.row + 1));
            EXPECT_EQ(arguments["dramaId"].toInt(), c.row + 1);
            // The scripted ids are drama number times 100 plus episode number, so row 1 opened at
            // episode 6 expects 206.
            EXPECT_EQ(arguments["videoId"].toInt(), (c.row + 1) * 100 + c.openedAt);
        } else {
            // Staying on the search page is checked only after the network is idle, since a late
            // purchase answer could still navigate.
            ASSERT_TRUE(networkIdle());
            EXPECT_EQ(Router::instance().currentName(), "/search");
        }
        EXPECT_EQ(dialogs, c.dialog[0] ? QStringList{c.dialog} : QStringList{});
        const QStringList bought = backend.purchasesMade().mid(purchases);
        EXPECT_EQ(bought, c.purchase[0] ? QStringList{c.purchase} : QStringList{});
        // After a purchase the balance is read again; the next case starts once it has arrived.
        if (c.purchase[0]) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return app->session()->coinBalance() == 12; }, 5000));
        }
    }
}

TEST_F(SearchLogicTest, TheLockDialogsUnlockBuysTheEpisodeAndARefusalShowsTheServersMessage) {
    // With 30 coins the episode is affordable, so the tap leads to the dialog that offers to
    // unlock it.
    signIn(30);
    open("many");
    logic->tapEpisode(0, 3);
    ASSERT_EQ(dialogs, QStringList{"CoinLockEDialog.qml"});

    backend.refusePurchase = true;
    app->store()->unlockEpisode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.contains(QStringLiteral("金币余额不足")); }, 5000));
    EXPECT_EQ(Router::instance().currentName(), "/search");
    // The balance is read again, so the next decision uses the server's figure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->session()->coinBalance() == 12; }, 5000));

    backend.refusePurchase = false;
    // The same stored action runs again after the refusal. The balance now reads 12, below the
    // price, yet the request is sent: the server decides, not the local figure.
    app->store()->unlockEpisode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Router::instance().currentName() == "/video"; }, 5000));
    EXPECT_EQ(Router::instance().arguments()["index"].toInt(), 4);
    // The refused attempt is recorded as well, so the same episode appears twice.
    EXPECT_EQ(backend.purchasesMade(), QStringList({"v1-4", "v1-4"}));
}

// Covers the ways to the video page that bypass the episode tiles. Each passes a different set of
// arguments, and leaving one out has a meaning, such as starting at the first episode.
TEST_F(SearchLogicTest, OpenAndHotTapsLeadToTheVideoPage) {
    open("many");
    logic->tapOpen(0);
    QVariantMap arguments = Router::instance().arguments();
    EXPECT_EQ(Router::instance().currentName(), "/video");
    EXPECT_FALSE(arguments.contains("index")) << "the video page starts at the first episode";
    EXPECT_EQ(arguments["videoName"].toString(), "第1集");
    EXPECT_EQ(arguments["videoId"].toInt(), 101);

    PlayletInfoData bare;
    bare.dramaKey = QStringLiteral("bare");
    // A drama without videos gives no video name or id, instead of empty ones. The keys come back
    // sorted, as a QVariantMap keeps them.
    arguments = SearchWidget::openArguments(bare);
    EXPECT_EQ(arguments.keys(), QStringList({"dramaId", "dramaKey", "dramaName"}));

    Router::instance().push("/search", {{"text", "none"}});
    logic = ControllerRegistry::instance().find<SearchLogic>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic->hotTitles() == QStringList({"热一", "热二"}); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic->guessLikeList()->rowCount() == 1; }, 5000));
    // A hot entry passes its title with an empty drama key.
    logic->tapHot(1);
    EXPECT_EQ(Router::instance().currentName(), "/video");
    EXPECT_EQ(Router::instance().arguments()["dramaName"].toString(), "热二");
    EXPECT_EQ(Router::instance().arguments()["dramaKey"].toString(), "");

    // A guess-you-like tile replaces the search page with that drama's video page.
    Router::instance().replace("/search", {{"text", "none"}});
    logic = ControllerRegistry::instance().find<SearchLogic>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic->guessLikeList()->rowCount() == 1; }, 5000));
    // An unchanged depth after the tap tells a replacement from a push, which would add one.
    const int depth = int(Router::instance().stack().size());
    logic->tapGuessLike(1);  // no such tile
    EXPECT_EQ(Router::instance().currentName(), "/search");
    logic->tapGuessLike(0);
    EXPECT_EQ(Router::instance().currentName(), "/video");
    EXPECT_EQ(int(Router::instance().stack().size()), depth);
    arguments = Router::instance().arguments();
    EXPECT_EQ(arguments["dramaKey"].toString(), "g7");
    EXPECT_EQ(arguments["dramaName"].toString(), "猜");
    EXPECT_EQ(arguments["dramaId"].toLongLong(), 7);
}

// Row 0 is a drama with nothing filled in and row 1 a full one, so the defaults and the real
// values are read through the same roles.
TEST(SearchResultModelTest, ADramaWithoutEpisodesTagsOrCoverDrawsEmptyPartsAndLaterPagesInsertRows) {
    PlayletInfoVideos locked;
    locked.sortId = 7;
    locked.isLock = true;
    PlayletInfoData full;
    full.title = QStringLiteral("全");
    full.totalEp = 12;
    full.chargeMode = 3;
    full.tags = QList<QString>{"a", "b", "c", "d"};
    full.videos = QList<PlayletInfoVideos>{locked};
    SearchResultModel model;
    model.reset({PlayletInfoData{}});
    // Created after the reset, so the one insertion it sees is the append. Its second argument is
    // the first new row, here 1.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.append({full});
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 1);

    const auto role = [&](int row, SearchResultModel::Role r) { return model.data(model.index(row), r); };
    EXPECT_EQ(role(0, SearchResultModel::TitleRole).toString(), "");
    EXPECT_EQ(role(0, SearchResultModel::CoverImgRole).toString(), "");
    EXPECT_EQ(role(0, SearchResultModel::EpisodeTextRole).toString(), "0集全");
    EXPECT_TRUE(role(0, SearchResultModel::TagsRole).toStringList().isEmpty());
    EXPECT_EQ(qobject_cast<QAbstractItemModel*>(role(0, SearchResultModel::EpisodesRole).value<QObject*>())
                  ->rowCount(),
              0);

    // Every tag shows here, not only three; locked tiles carry their tag and none is current.
    EXPECT_EQ(role(1, SearchResultModel::TagsRole).toStringList().size(), 4);
    // The episodes role hands out a nested model as a QObject pointer, which has to be cast back
    // before its rows can be read.
    auto* tiles =
        qobject_cast<QAbstractItemModel*>(role(1, SearchResultModel::EpisodesRole).value<QObject*>());
    ASSERT_EQ(tiles->rowCount(), 1);
    EXPECT_EQ(tiles->data(tiles->index(0, 0), EpisodeTileModel::SortIdRole).toInt(), 7);
    EXPECT_FALSE(tiles->data(tiles->index(0, 0), EpisodeTileModel::IsCurrentRole).toBool());
    // The lock tag follows the drama's charge mode: mode 3 gives the VIP tag to a locked episode.
    EXPECT_EQ(tiles->data(tiles->index(0, 0), EpisodeTileModel::LockTagRole).toString(), "icon_vip_tag");
}

}  // namespace
