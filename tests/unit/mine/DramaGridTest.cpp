#include <QSignalSpy>
#include <QTimer>
#include <atomic>

#include "CollectLogic.h"
#include "DialogHost.h"
#include "HistoryLogic.h"
#include "MineFixture.h"
#include "NetworkIdle.h"
#include "Router.h"
#include "ToastUtil.h"

namespace {

const std::string historyPath = "/app-api/business/action/view/getPlayletList";
const std::string collectPath = "/app-api/business/action/collect/getPlayletList";
const std::string clearHistoryPath = "/app-api/business/action/view/delUserAll";
const std::string clearCollectPath = "/app-api/business/action/collect/delUserAll";

// Drama i gets position id 1000 + i and last watched episode i % 20 + 1: drama 2 stands at episode
// 3, drama 39 at episode 20 with position id 1039. A count of zero gives an empty array.
QByteArray dramas(int from, int count) {
    QByteArray list;
    for (int i = from; i < from + count; ++i) {
        list += (list.isEmpty() ? "" : ",") +
                QStringLiteral(R"({"id":%1,"unionKey":"k%1","title":"剧%1","totalEp":20,"coverImg":"c%1",)"
                               R"("positionInfo":{"id":%2,"sortId":%3}})")
                    .arg(i)
                    .arg(1000 + i)
                    .arg(i % 20 + 1)
                    .toUtf8();
    }
    return "[" + list + "]";
}

class DramaGridTest : public MineFixture {
protected:
    // `total` dramas in pages of 18.
    void serve(const std::string& path, int total) {
        // The failing page is looked up at request time, so a test can change it between two loads
        // without scripting the path again.
        server.answer(path, [this, total](const RecordedRequest& request) {
            const int page = request.queryValue("page").toInt();
            if (page == failing) return ScriptedReply(R"({"code":500,"msg":"服务繁忙","data":null})");
            // With 40 dramas, page 3 starts at 36 and holds min(4, 18) = 4. Page 4 starts at 54,
            // where 40 - 54 is negative and is raised to 0, which gives the empty page that ends a
            // list.
            const int from = (page - 1) * 18;
            return ScriptedReply(ok(dramas(from, qBound(0, total - from, 18))));
        });
    }

    // Returns once no later page is loading, at once if loadMore started nothing. The outcome of
    // the wait is dropped, so callers must check the state themselves. It relies on loadMore
    // raising loadingMore before it returns.
    static void more(DramaGridLogic* logic) {
        logic->loadMore();
        waitFor([&] { return !logic->loadingMore(); });
    }

    // The page answered with an error code; pages count from 1, so 0 lets them all succeed.
    std::atomic<int> failing = 0;
};

TEST(DramaCellsTest, ADramaOpensAtTheEpisodeLastWatchedOrAtItsFirst) {
    PlayletContentInfoData watched;
    watched.id = 7;
    watched.unionKey = QStringLiteral("k7");
    watched.title = QStringLiteral("剧7");
    // The position's first value comes back as videoId and its second as the episode index, here
    // 1007 and 4.
    watched.positionInfo = PlayletViewPosition{1007, 4, std::nullopt};
    EXPECT_EQ(CoverListModel::positionText(watched), "观看至第4集");
    EXPECT_EQ(DramaGridLogic::videoArguments(watched), (QVariantMap{{"dramaKey", "k7"},
                                                                    {"index", 4},
                                                                    {"dramaName", "剧7"},
                                                                    {"videoName", "第4集"},
                                                                    {"videoId", 1007},
                                                                    {"dramaId", 7}}));

    // Without ids the map must leave out videoId and dramaId altogether, whereas a missing title
    // still appears as an empty dramaName.
    PlayletContentInfoData unwatched;
    unwatched.unionKey = QStringLiteral("k8");
    EXPECT_EQ(CoverListModel::positionText(unwatched), "");
    EXPECT_EQ(DramaGridLogic::videoArguments(unwatched),
              (QVariantMap{{"dramaKey", "k8"}, {"index", 1}, {"dramaName", ""}, {"videoName", "第1集"}}));
    // A position that is present but holds no values must count like an absent one: no text, and
    // episode 1.
    unwatched.positionInfo = PlayletViewPosition{};
    EXPECT_EQ(CoverListModel::positionText(unwatched), "");
    EXPECT_EQ(DramaGridLogic::videoArguments(unwatched).value("index"), 1);
}

TEST_F(DramaGridTest, HistoryAsksForTheWeekUpToTodayInPagesOf18UntilAnEmptyPage) {
    serve(historyPath, 18);
    auto* logic = ControllerRegistry::instance().put<HistoryLogic>([] {
        auto* made = new HistoryLogic;
        made->now = [] { return QDateTime(QDate(2026, 3, 4), QTime(0, 30)); };
        return made;
    });
    ASSERT_TRUE(waitFor([&] { return !logic->isLoading(); }));
    const RecordedRequest first = server.requests(historyPath).front();
    EXPECT_EQ(first.queryValue("startDate"), "2026-02-25");
    EXPECT_EQ(first.queryValue("endDate"), "2026-03-04");
    EXPECT_EQ(first.queryValue("size"), "18");
    EXPECT_EQ(first.queryValue("page"), "1");
    EXPECT_EQ(logic->list()->rowCount(), 18);
    EXPECT_TRUE(logic->hasMore());
    const QModelIndex cell = logic->list()->index(2);
    EXPECT_EQ(logic->list()->data(cell, CoverListModel::PositionTextRole).toString(), "观看至第3集");
    EXPECT_EQ(logic->list()->data(cell, CoverListModel::EpisodeTextRole).toString(), "20集全");

    more(logic);
    EXPECT_FALSE(logic->hasMore());
    EXPECT_EQ(server.requests(historyPath).back().queryValue("page"), "2");
    logic->loadMore();
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(server.count(historyPath), 2);
    EXPECT_EQ(logic->list()->rowCount(), 18);
}

TEST_F(DramaGridTest, LaterPagesAppendAndATapOpensTheVideoPageInPlaceOfTheUserCentre) {
    // Forty dramas make pages of 18, 18 and 4, so the first load and two further ones fetch them
    // all.
    serve(collectPath, 40);
    Router::instance().setRoutes({{"/mine", {}, nullptr}, {"/video", {}, nullptr}});
    Router::instance().push("/mine");
    auto* logic = put<CollectLogic>();
    ASSERT_TRUE(waitFor([&] { return !logic->isLoading(); }));
    more(logic);
    more(logic);
    ASSERT_EQ(logic->dramas().size(), 40);
    EXPECT_EQ(logic->page(), 3);

    logic->open(39);
    EXPECT_EQ(Router::instance().currentName(), "/video");
    // One entry on the stack shows that the video page replaced the user centre; a plain push
    // would have left two.
    EXPECT_EQ(Router::instance().stack().size(), 1u);
    EXPECT_EQ(Router::instance().arguments().value("dramaKey"), "k39");
    EXPECT_EQ(Router::instance().arguments().value("index"), 20);
    EXPECT_EQ(Router::instance().arguments().value("videoId"), 1039);
}

TEST_F(DramaGridTest, AFailedLaterPageOfTheFavouritesEndsItsFooterSilently) {
    serve(collectPath, 40);
    failing = 2;
    QSignalSpy toasts(&ToastUtil::instance(), &ToastUtil::toastRequested);
    auto* logic = put<CollectLogic>();
    ASSERT_TRUE(waitFor([&] { return !logic->isLoading(); }));
    more(logic);
    EXPECT_FALSE(logic->loadingMore());
    // The failure must leave the list open and the page number unmoved. The retry then asks for
    // page 2 again and reaches 36 rows; had the number advanced, page 3 would have added 4 and
    // given 22.
    EXPECT_TRUE(logic->hasMore());
    EXPECT_EQ(logic->list()->rowCount(), 18);
    EXPECT_TRUE(toasts.isEmpty());
    failing = 0;
    more(logic);
    EXPECT_EQ(logic->list()->rowCount(), 36);
}

TEST_F(DramaGridTest, AFailedOrEmptyFirstPageShowsTheEmptyView) {
    for (const std::string& answer : {std::string(R"({"code":500,"msg":"x","data":null})"), ok("null"),
                                      ok("[]"), std::string("garbage")}) {
        SCOPED_TRACE(answer);
        // Drops the previous round's controller, so that each answer meets a first load and not a
        // list already filled.
        startOver();
        server.answer(historyPath, answer);
        auto* logic = put<HistoryLogic>();
        ASSERT_TRUE(waitFor([&] { return !logic->isLoading(); }));
        EXPECT_EQ(logic->list()->rowCount(), 0);
    }
}

TEST_F(DramaGridTest, ClearingDeletesOnTheServerThenLoadsTheEmptyListAgain) {
    // Ties the list's answer to the deletion: a reload sent before the delete request arrived
    // would still bring three rows and fail the test.
    std::atomic<bool> cleared = false;
    server.answer(historyPath, [&cleared](const RecordedRequest&) {
        return ScriptedReply(ok(cleared ? "[]" : dramas(0, 3)));
    });
    server.answer(clearHistoryPath, [&cleared](const RecordedRequest&) {
        cleared = true;
        return ScriptedReply(R"({"code":0,"msg":"","data":true})");
    });
    QSignalSpy toasts(&ToastUtil::instance(), &ToastUtil::toastRequested);
    auto* logic = put<HistoryLogic>();
    ASSERT_TRUE(waitFor([&] { return !logic->isLoading(); }));
    ASSERT_EQ(logic->list()->rowCount(), 3);
    // Connected after the first load, so it counts just the changes made by clearing.
    QSignalSpy paging(logic, &PagedListLogic::pagingChanged);

    // Runs the event loop until the whole task is done, the reload included, so the checks below
    // need no wait of their own.
    QCoro::waitFor(logic->clear());
    EXPECT_EQ(server.requests(clearHistoryPath).front().method, "POST");
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0][0].toString(), "清理成功");
    EXPECT_EQ(server.count(historyPath), 2);
    EXPECT_EQ(logic->list()->rowCount(), 0);
    EXPECT_FALSE(logic->isLoading());
    EXPECT_GE(paging.size(), 2);  // the loading placeholder came back, then went
}

TEST_F(DramaGridTest, AFailedClearKeepsTheList) {
    server.answer(collectPath, ok(dramas(0, 2)));
    server.answer(clearCollectPath, R"({"code":500,"msg":"服务繁忙","data":null})");
    QSignalSpy toasts(&ToastUtil::instance(), &ToastUtil::toastRequested);
    auto* logic = put<CollectLogic>();
    ASSERT_TRUE(waitFor([&] { return !logic->isLoading(); }));
    QCoro::waitFor(logic->clear());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0][0].toString(), "清理失败");
    // A refused deletion must not trigger a reload: the one request is the first load. The toast
    // is the list's own text, not the server's message.
    EXPECT_EQ(server.count(collectPath), 1);
    EXPECT_EQ(logic->list()->rowCount(), 2);
}

// The confirm dialog as the view answers it: a tap on 确定 or 取消, then the dialog reports it is gone.
class ConfirmAnswer {
public:
    // Must exist before the dialog opens, since it acts on the opened signal.
    explicit ConfirmAnswer(bool accepted) {
        auto& host = DialogHost::instance();
        opened =
            QObject::connect(&host, &DialogHost::opened, [this, accepted](int id, DialogHost::Dialog kind) {
                kinds.append(kind);
                // Answering from the event loop lets the code that opened the dialog return first.
                // The inner function copies id and accepted and does not touch this object, so it
                // may run after the object is gone.
                QTimer::singleShot(0, [id, accepted] {
                    DialogHost::instance().answer(accepted);
                    DialogHost::instance().closedByView(id);
                });
            });
    }
    // The host outlives this object and the connected function uses it, so the connection has to
    // end here.
    ~ConfirmAnswer() { QObject::disconnect(opened); }
    QList<DialogHost::Dialog> kinds;

private:
    QMetaObject::Connection opened;
};

TEST_F(DramaGridTest, ClearAsksFirstAndDeletesOnlyWhenConfirmed) {
    server.answer(historyPath, ok(dramas(0, 3)));
    server.answer(clearHistoryPath, R"({"code":0,"msg":"","data":true})");
    auto* logic = put<HistoryLogic>();
    ASSERT_TRUE(waitFor([&] { return !logic->isLoading(); }));
    {
        ConfirmAnswer cancel(false);
        logic->askClear();
        ASSERT_TRUE(waitFor([&] { return DialogHost::instance().depth() == 0 && !cancel.kinds.isEmpty(); }));
        ASSERT_TRUE(networkIdle());
        EXPECT_EQ(cancel.kinds, QList{DialogHost::Dialog::Confirm});
        EXPECT_EQ(server.count(clearHistoryPath), 0);
        EXPECT_EQ(logic->list()->rowCount(), 3);
    }
    ConfirmAnswer ok(true);
    logic->askClear();
    ASSERT_TRUE(
        waitFor([&] { return server.count(clearHistoryPath) == 1 && server.count(historyPath) == 2; }));
    EXPECT_EQ(ok.kinds, QList{DialogHost::Dialog::Confirm});
}

}  // namespace
