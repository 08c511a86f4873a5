#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <atomic>
#include <mutex>
#include <thread>

#include "AppControl.h"
#include "AppPages.h"
#include "BreakPreferences.h"
#include "CleanState.h"
#include "Config.h"
#include "ControllerRegistry.h"
#include "DialogHost.h"
#include "FakePlayer.h"
#include "LinkFront.h"
#include "NetworkIdle.h"
#include "PlayPositionStore.h"
#include "PlayerFactory.h"
#include "PlayerKeys.h"
#include "PlayerPreferences.h"
#include "ReconnectSchedule.h"
#include "ReportReasons.h"
#include "Router.h"
#include "ScriptedServer.h"
#include "SharedPlayer.h"
#include "ToastUtil.h"
#include "TopMenuLogic.h"
#include "VideoLogic.h"

namespace {

// The catalogue of one drama on a loopback server: episodes 1 … n, the first `free` unlocked, play
// addresses that can be held back, and every tracking event, favourite and report recorded.
class VideoBackend {
public:
    VideoBackend() {
        server.answer("/app-api/business/play/playlet/getInfo", [this](const RecordedRequest& request) {
            if (down) return ScriptedReply("", 503);
            return ScriptedReply(drama(request.queryValue("dramaKey").toStdString()));
        });
        server.answer("/app-api/business/play/playlet/getPlayInfo", [this](const RecordedRequest& request) {
            while (holdAddresses) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (request.queryValue("videoKey").toStdString() == slowKey)
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
            ++addressRequests;
            if (down) return ScriptedReply("", 503);
            if (failAddresses) return ScriptedReply(R"({"code":500,"msg":"服务繁忙","data":null})");
            const std::string key = request.queryValue("videoKey").toStdString();
            return ScriptedReply(R"({"code":0,"msg":"","data":{"playUrl":"http://127.0.0.1:9/)" + key +
                                 R"(.mp4"}})");
        });
        server.answer(
            "/app-api/business/play/playlet/getLikeList",
            R"({"code":0,"data":[{"id":7,"unionKey":"other","title":"别处","totalEp":3},{"id":8,"unionKey":"d8"}]})");
        server.answer("/app-api/report/data/tracking-single", [this](const RecordedRequest& request) {
            const QJsonObject event =
                QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
            std::lock_guard lock(mutex);
            events.append({event["name"].toString(),
                           QJsonDocument::fromJson(event["content"].toString().toUtf8()).object()});
            return ScriptedReply(R"({"code":0,"data":true})");
        });
        server.answer("/app-api/business/action/collect/submit", [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            return ScriptedReply(R"({"code":0,"data":")" + collectAnswer + R"("})");
        });
        server.answer("/app-api/business/action/tipoff/submit", [this](const RecordedRequest& request) {
            std::lock_guard lock(mutex);
            reports.append(QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object());
            return ScriptedReply(R"({"code":0,"data":"ok"})");
        });
        server.answer("/app-api/business/action/view/submit", [this](const RecordedRequest&) {
            ++viewRecords;
            return ScriptedReply(R"({"code":0,"data":"ok"})");
        });
        server.answer("/app-api/business/store/coin/order/purchase", [this](const RecordedRequest& request) {
            const QString key = QJsonDocument::fromJson(QByteArray::fromStdString(request.body))
                                    .object()["videoKey"]
                                    .toString();
            ++purchaseRequests;
            std::lock_guard lock(mutex);
            // Sold, and the back end went before its answer left.
            if (purchaseAnswerLost.exchange(false)) {
                bought.append(key);
                return ScriptedReply("", 502);
            }
            if (down) return ScriptedReply("", 503);
            if (!purchaseRefusal.empty()) return ScriptedReply(purchaseRefusal);
            bought.append(key);
            return ScriptedReply(R"({"code":0,"data":true})");
        });
        server.answer("/app-api/user/member/get", [this](const RecordedRequest&) {
            if (down) return ScriptedReply("", 503);
            return ScriptedReply(R"({"code":0,"data":{"accountId":9,"coinQty":70}})");
        });
    }
    ~VideoBackend() { holdAddresses = false; }

    // Builds the drama answer so that ids can be worked out from the episode: number 5 of d1 has
    // videoId 105, videoKey d1-5 and price 30. The drama "other" has id 7 and three episodes
    // whatever the episodes field says, and any other key gets id 5.
    std::string drama(const std::string& key) const {
        const int count = key == "other" ? 3 : episodes;
        std::string videos;
        for (int n = 1; n <= count; ++n) {
            if (!videos.empty()) videos += ",";
            videos += "{\"videoId\":" + std::to_string(100 + n) + ",\"videoKey\":\"" + key + "-" +
                      std::to_string(n) + "\",\"sortId\":" + std::to_string(n) +
                      ",\"isLock\":" + (locked(key, n) ? "true" : "false") + ",\"priceInfo\":{\"price\":30}}";
        }
        const std::string id = key == "other" ? "7" : "5";
        return R"({"code":0,"data":{"dramaId":)" + id + R"(,"dramaKey":")" + key + R"(","title":"剧)" + key +
               R"(","chargeMode":1,"leaveLockEp":2,"tags":["a","b","c","d","e"],"videos":[)" + videos + "]}}";
    }

    // An episode past the first `free` ones stays locked until its key is in bought, so a drama
    // asked for again after a purchase shows it open. The lock is taken here and not in drama(),
    // as std::mutex must not be locked twice by one thread.
    bool locked(const std::string& key, int n) const {
        std::lock_guard lock(mutex);
        return n > free && !bought.contains(QString::fromStdString(key + "-" + std::to_string(n)));
    }

    // Returns a copy made under the lock, so a test can read it while further events arrive.
    QList<QPair<QString, QJsonObject>> eventsNamed(const QString& name) {
        std::lock_guard lock(mutex);
        QList<QPair<QString, QJsonObject>> found;
        for (const auto& event : events)
            if (event.first == name) found.append(event);
        return found;
    }

    QString url() const { return server.url(); }

    static constexpr const char* dramaPath = "/app-api/business/play/playlet/getInfo";
    static constexpr const char* addressPath = "/app-api/business/play/playlet/getPlayInfo";
    // The play address of that episode has been answered (the client may still be handling it).
    bool addressAnswered(const std::string& videoKey) const {
        for (const RecordedRequest& request : server.answered(addressPath))
            if (request.queryValue("videoKey").toStdString() == videoKey) return true;
        return false;
    }

    mutable std::mutex mutex;
    int episodes = 6;
    int free = 6;
    std::atomic_bool holdAddresses = false;
    std::atomic_bool failAddresses = false;
    std::string slowKey;  // set before the server is asked
    // The back end gone behind a gateway: the drama, play addresses, purchases and the user record answer
    // 503.
    std::atomic_bool down = false;
    std::atomic_bool purchaseAnswerLost = false;  // once
    std::atomic_int purchaseRequests = 0;
    std::atomic_int addressRequests = 0;
    std::atomic_int viewRecords = 0;
    std::string collectAnswer = "收藏成功";
    QList<QPair<QString, QJsonObject>> events;
    QList<QJsonObject> reports;
    // Episodes bought, by key; a refusal envelope answers every purchase when set.
    QStringList bought;
    std::string purchaseRefusal;
    // Last, so it stops before the catalogue's state goes.
    ScriptedServer server;
};

// What outlives the video page: the shared player and the report reasons.
TEST(VideoRunStateTest, StartsWithTheDocumentedValues) {
    CleanState clean;
    EXPECT_TRUE(SharedPlayer::instance()->playUnreported);
    EXPECT_EQ(SharedPlayer::instance()->player(), nullptr);
    const ReportReasons* reasons = ReportReasons::instance();
    EXPECT_EQ(reasons->chosen, "广告营销");
    ASSERT_EQ(reasons->reasons().size(), 12);
    EXPECT_EQ(reasons->reasons()[0].title, "广告营销");
    EXPECT_EQ(reasons->reasons()[8].title, "网络谣言和虚假信息");
    EXPECT_EQ(reasons->reasons()[11].title, "其他");
    EXPECT_EQ(reasons->reasons()[11].index, 11);
}

class VideoLogicFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Config::instance().host = backend.url();
        app = ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
        PlayerFactory::creator = [] { return new FakePlayer; };
        Router::instance().setRoutes(AppPages::routes());
        PlayPositionStore::storePath = positions.filePath("positions.ini");
        PlayPositionStore::instance().reload();
        ReconnectSchedule::millisecondsPerSecond = 20;
        // Position ticks and the start hold come quickly; a test waits for what a tick does, not for a
        // second.
        PlaybackSession::timings.positionTick = 20;
        PlaybackSession::timings.startHold = 20;
        QObject::connect(&DialogHost::instance(), &DialogHost::opened, &listener,
                         [this](int id) { dialogsOpened.append(id); });
    }
    void TearDown() override {
        // No view draws the dialogs here: each is reported gone as the view would, so none outlives its test.
        for (int id : dialogsOpened) DialogHost::instance().closedByView(id);
        // The page closes (and keeps its position) before the position store goes back to its default.
        Router::instance().reset();
        ControllerRegistry::instance().clear();
        PlayerFactory::creator = nullptr;
        PlayPositionStore::storePath.clear();
        PlayPositionStore::instance().reload();
        ReconnectSchedule::millisecondsPerSecond = 1000;
        PlaybackSession::timings = PlaybackTimings{};
    }

    VideoLogic* open(QVariantMap arguments) {
        arguments.insert("dramaKey", "d1");
        arguments.insert("dramaName", QStringLiteral("剧d1"));
        Router::instance().push("/video", arguments);
        logic = ControllerRegistry::instance().find<VideoLogic>();
        logic->onReady();
        return logic;
    }
    FakePlayer* player() const { return dynamic_cast<FakePlayer*>(SharedPlayer::instance()->player()); }
    // Signed in with coins for a few episodes, not a member.
    void signInWithCoins() {
        app->session()->localInfo.token = QStringLiteral("token");
        UserInfoData user;
        user.coinQty = 100;
        app->session()->applyUserRecord(user);
    }
    // A position tick has seen the opened episode at `seconds`.
    static bool ticked(qint64 videoId, qint64 seconds) {
        const std::optional<PlayPositionStore::Entry> entry = PlayPositionStore::instance().find(videoId);
        return entry && entry->seconds == seconds;
    }
    bool playing(const QString& videoKey) const {
        return player() && player()->current.endsWith("/" + videoKey + ".mp4") && !player()->isPaused;
    }

    VideoBackend backend;
    CleanState clean;
    QTemporaryDir positions;
    AppControl* app = nullptr;
    VideoLogic* logic = nullptr;
    QList<int> dialogsOpened;
    // The fixture's listeners end with the fixture.
    QObject listener;
};

TEST_F(VideoLogicFlowTest, RouteIndexFivePlaysEpisodeFiveWithTrackingFromEpisodeOneUntilTheAddressArrives) {
    backend.holdAddresses = true;
    open({{"index", 5}});
    // The route counts episodes from 1 and currentIndex from 0, so 5 becomes 4 before the drama
    // has even loaded.
    EXPECT_EQ(logic->state.currentIndex, 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic->state.detail.has_value(); }, 5000));
    // While the address is held, the ids used for tracking are those of episode 1, although
    // episode 5 is the one selected.
    EXPECT_EQ(logic->state.videoId, 101);
    EXPECT_EQ(logic->state.videoName, QStringLiteral("第1集"));
    EXPECT_EQ(logic->state.dramaId, 5);
    // The record keeps three tags.
    EXPECT_EQ(logic->state.detail->tags->size(), 3);
    backend.holdAddresses = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-5"); }, 5000));
    // Once the address has arrived and the episode plays, the ids move to episode 5: 100 + 5.
    EXPECT_EQ(logic->state.videoId, 105);
    EXPECT_EQ(logic->state.videoName, QStringLiteral("第5集"));
    EXPECT_EQ(logic->playerTitle(), QStringLiteral("剧d1 第5集"));
    EXPECT_TRUE(player()->noRepeat);
}

TEST_F(VideoLogicFlowTest, ASlowAddressOfAnEpisodeLeftBehindIsDropped) {
    backend.slowKey = "d1-3";
    open({{"index", 3}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic->state.detail.has_value(); }, 5000));
    logic->tapEpisode(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-4"); }, 5000));
    // Episode 3's address lands afterwards: episode 4 keeps playing under its own title.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.addressAnswered("d1-3"); }, 5000));
    ASSERT_TRUE(networkIdle());
    EXPECT_TRUE(playing("d1-4"));
    EXPECT_EQ(player()->opened.size(), 1);
    EXPECT_EQ(logic->state.videoName, QStringLiteral("第4集"));
}

TEST_F(VideoLogicFlowTest, APauseAskedWhileAnEpisodeOpensHoldsAndTheNextEpisodeStartsAgain) {
    backend.episodes = 3;
    PlaybackSession::timings.startHold = 1000;
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player() && player()->opened.size() == 1; }, 5000));
    // The media keys or the space bar, before the page's hold is over.
    player()->pause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player()->startCalls == 1; }, 5000));
    EXPECT_TRUE(player()->isPaused);
    logic->tapEpisode(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
}

TEST_F(VideoLogicFlowTest, ARouteIndexOutsideTheListPlaysTheFirstEpisode) {
    // 99 is past the end and 0 lies before the first episode, as the route counts from 1. Each
    // pass leaves the page, so the next one is a fresh visit.
    for (int index : {99, 0}) {
        open({{"index", index}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000)) << index;
        EXPECT_EQ(logic->state.currentIndex, 0);
        Router::instance().reset();
    }
}

TEST_F(VideoLogicFlowTest, ContinuousPlayAdvancesAndTheLastEpisodeReportsCompletion) {
    backend.episodes = 3;
    backend.free = 3;
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));

    app->setContinuousPlay(false);
    player()->completed(true);
    EXPECT_EQ(logic->state.currentIndex, 0);

    app->setContinuousPlay(true);
    player()->completed(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == 1; }, 5000));
    // The PLAY of a switch names the episode left.
    EXPECT_EQ(backend.eventsNamed("PLAY").first().second["videoId"].toInt(), 101);
    EXPECT_TRUE(backend.eventsNamed("PLAY_COMPLETE").isEmpty());

    // Moving into the last episode and finishing it both report completion.
    player()->completed(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-3"); }, 5000));
    player()->completed(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY_COMPLETE").size() == 2; }, 5000));
    EXPECT_EQ(backend.eventsNamed("PLAY_COMPLETE").first().second["dramaId"].toInt(), 5);
    EXPECT_EQ(logic->state.currentIndex, 2);
}

TEST_F(VideoLogicFlowTest, AnEpisodeLeftByATapThatEndsBeforeTheTappedAddressArrivesCountsForNothing) {
    // The tapped episode: one before the last (the end would have moved past it) and the last (it would have
    // reported the drama complete).
    for (int tapped : {2, 3}) {
        backend.episodes = 3;
        open({});
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000)) << tapped;
        const int plays = static_cast<int>(backend.eventsNamed("PLAY").size());
        const std::string key = "d1-" + std::to_string(tapped);
        const auto asked = [&] {
            for (const RecordedRequest& request : backend.server.requests(VideoBackend::addressPath))
                if (request.queryValue("videoKey").toStdString() == key) return true;
            return false;
        };
        backend.holdAddresses = true;
        logic->tapEpisode(tapped);
        player()->completed(true);
        // The end is handled while the tapped address is held at the server.
        ASSERT_TRUE(QTest::qWaitFor(asked, 5000)) << tapped;
        QCoreApplication::processEvents();
        backend.holdAddresses = false;
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing(QString::fromStdString(key)); }, 5000)) << tapped;
        ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == plays + 1; }, 5000));
        ASSERT_TRUE(networkIdle());
        EXPECT_EQ(logic->state.currentIndex, tapped - 1);
        EXPECT_EQ(player()->opened.size(), 2) << tapped;
        EXPECT_EQ(backend.eventsNamed("PLAY").size(), plays + 1) << tapped;
        EXPECT_TRUE(backend.eventsNamed("PLAY_COMPLETE").isEmpty()) << tapped;
        Router::instance().reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == plays + 2; }, 5000));
    }
}

TEST_F(VideoLogicFlowTest, ALockedNextEpisodeSignedOutPausesAndAsksForLoginWithoutAdvancing) {
    backend.episodes = 3;
    backend.free = 1;
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    // Within the last seconds: a locked next episode is never fetched early.
    player()->duration = 60;
    player()->position = 50;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticked(101, 50); }, 3000));
    EXPECT_TRUE(player()->prefetched.isEmpty());
    player()->finish();
    EXPECT_EQ(logic->state.currentIndex, 0);
    EXPECT_TRUE(player()->isPaused);
    EXPECT_EQ(player()->opened.size(), 1);
}

// The mini-player's key opens it over a playing episode; continuous play goes on inside it, and a locked
// episode's question brings the full window back.
TEST_F(VideoLogicFlowTest, TheMiniPlayerPlaysOnThroughTheNextEpisodeAndALockBringsTheFullWindowBack) {
    backend.episodes = 3;
    backend.free = 2;
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    EXPECT_TRUE(logic->keys()->press(Qt::Key_I, Qt::NoModifier));
    ASSERT_TRUE(logic->mini()->isOpen());
    player()->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
    EXPECT_TRUE(logic->mini()->isOpen());
    EXPECT_EQ(FakePlayer::alive, 1);
    player()->finish();
    EXPECT_FALSE(logic->mini()->isOpen());
    EXPECT_TRUE(player()->isPaused);
    EXPECT_EQ(logic->state.currentIndex, 1);
    EXPECT_EQ(dialogsOpened.size(), 1);
}

TEST_F(VideoLogicFlowTest, ContinuousPlayGoesOnIntoAnAddressFetchedInTheLastSecondsWithTheSameRecords) {
    backend.episodes = 3;
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.viewRecords == 1; }, 5000));
    player()->duration = 60;
    player()->position = 30;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticked(101, 30); }, 3000));
    EXPECT_TRUE(player()->prefetched.isEmpty());
    player()->position = 41;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player()->prefetched.isEmpty(); }, 3000));
    EXPECT_TRUE(player()->prefetched.last().endsWith("/d1-2.mp4"));
    const int requests = backend.addressRequests;
    // An address only fetched counts nowhere as watched, and is fetched once.
    player()->position = 42;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticked(101, 42); }, 3000));
    EXPECT_EQ(player()->prefetched.size(), 1);
    EXPECT_EQ(backend.viewRecords, 1);
    EXPECT_TRUE(backend.eventsNamed("PLAY").isEmpty());

    player()->finish();
    // A long second episode, so that its first ticks fetch nothing early.
    player()->duration = 600;
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
    EXPECT_EQ(player()->adopted, QStringList{player()->prefetched.last()});
    EXPECT_EQ(player()->opened.size(), 1);
    EXPECT_EQ(logic->state.currentIndex, 1);
    EXPECT_EQ(logic->state.videoId, 102);
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == 1; }, 5000));
    EXPECT_EQ(backend.eventsNamed("PLAY").first().second["videoId"].toInt(), 101);
    EXPECT_EQ(backend.addressRequests, requests);
    EXPECT_TRUE(QTest::qWaitFor([&] { return backend.viewRecords == 2; }, 5000));
    // The episode that ended keeps the last second seen in it.
    EXPECT_EQ(PlayPositionStore::instance().find(101)->seconds, 42);

    // Into the last episode: completion is reported as without the early address.
    player()->duration = 60;
    player()->position = 45;
    ASSERT_TRUE(QTest::qWaitFor([&] { return player()->prefetched.size() == 2; }, 3000));
    player()->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-3"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == 2; }, 5000));
    EXPECT_EQ(backend.eventsNamed("PLAY").last().second["videoId"].toInt(), 102);
    EXPECT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY_COMPLETE").size() == 1; }, 5000));
    EXPECT_EQ(backend.addressRequests, requests + 1);
    // Nothing follows the last episode.
    player()->position = 50;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticked(103, 50); }, 3000));
    EXPECT_EQ(player()->prefetched.size(), 2);
}

// The PLAY of a switch says how far the episode left was watched, not where the next one starts.
TEST_F(VideoLogicFlowTest, ThePlayOfAnEpisodeLeftCarriesTheSecondsItWasWatched) {
    backend.episodes = 4;
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    // Played to its end, continuous play goes on (into the early address): the episode's length.
    player()->duration = 40;
    player()->position = 39;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player()->prefetched.isEmpty(); }, 3000));
    player()->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == 1; }, 5000));
    EXPECT_EQ(backend.eventsNamed("PLAY")[0].second["videoId"].toInt(), 101);
    EXPECT_EQ(backend.eventsNamed("PLAY")[0].second["playTime"].toString(), "40");
    // Left by a tap 17 s in: those 17 s.
    player()->position = 17;
    logic->tapEpisode(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-4"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == 2; }, 5000));
    EXPECT_EQ(backend.eventsNamed("PLAY")[1].second["videoId"].toInt(), 102);
    EXPECT_EQ(backend.eventsNamed("PLAY")[1].second["playTime"].toString(), "17");
    // Played to its end with continuous play off, then a tap: still its length.
    app->setContinuousPlay(false);
    player()->duration = 25;
    player()->position = 24;
    ASSERT_TRUE(QTest::qWaitFor([&] { return PlayPositionStore::instance().find(104).has_value(); }, 3000));
    player()->finish();
    player()->position = 0;
    logic->tapEpisode(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == 3; }, 5000));
    EXPECT_EQ(backend.eventsNamed("PLAY")[2].second["videoId"].toInt(), 104);
    EXPECT_EQ(backend.eventsNamed("PLAY")[2].second["playTime"].toString(), "25");
}

// Unlocking moves on as a switch does: one PLAY, for the episode left and how far it was watched; the page's
// reload onto the bought episode reports nothing more.
TEST_F(VideoLogicFlowTest, AnUnlockReportsOnePlayForTheEpisodeLeftWithTheSecondsItWasWatched) {
    const struct {
        const char* name;
        bool autoUnlock;
        std::optional<qint64> tappedAt;  // none: played to its end
        const char* playTime;
    } cases[] = {
        {"bought without asking at its end", true, std::nullopt, "40"},
        {"bought without asking on a tap", true, 17, "17"},
        {"confirmed at its end", false, std::nullopt, "40"},
    };
    backend.episodes = 4;
    backend.free = 2;
    signInWithCoins();
    for (const auto& c : cases) {
        {
            std::lock_guard lock(backend.mutex);
            backend.bought.clear();
            backend.events.clear();
        }
        app->setAutoUnlock(c.autoUnlock);
        open({{"index", 2}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000)) << c.name;
        const int records = backend.viewRecords;
        player()->duration = 40;
        if (c.tappedAt) {
            player()->position = *c.tappedAt;
            logic->tapEpisode(3);
        } else {
            player()->position = 39;
            ASSERT_TRUE(QTest::qWaitFor([&] { return ticked(102, 39); }, 3000)) << c.name;
            player()->finish();
            // What an idle player reads.
            player()->position = 0;
        }
        if (!c.autoUnlock) {
            ASSERT_EQ(DialogHost::instance().depth(), 1) << c.name;
            app->store()->unlockEpisode();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-3"); }, 5000)) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return backend.viewRecords == records + 1; }, 5000)) << c.name;
        ASSERT_TRUE(networkIdle()) << c.name;
        const auto plays = backend.eventsNamed("PLAY");
        ASSERT_EQ(plays.size(), 1) << c.name;
        EXPECT_EQ(plays[0].second["videoId"].toInt(), 102) << c.name;
        EXPECT_EQ(plays[0].second["videoName"].toString(), QStringLiteral("第2集")) << c.name;
        EXPECT_EQ(plays[0].second["playTime"].toString(), c.playTime) << c.name;
        Router::instance().reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == 2; }, 5000)) << c.name;
    }
}

TEST_F(VideoLogicFlowTest, AnEarlyAddressIsDroppedByContinuousPlayOffATapAndLeaving) {
    backend.episodes = 4;
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    player()->duration = 60;
    player()->position = 45;
    ASSERT_TRUE(QTest::qWaitFor([&] { return player()->prefetched.size() == 1; }, 3000));
    app->setContinuousPlay(false);
    EXPECT_TRUE(player()->next.isEmpty());
    // On again: the decision is taken again.
    app->setContinuousPlay(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player()->prefetched.size() == 2; }, 3000));

    logic->tapEpisode(3);
    EXPECT_TRUE(player()->next.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-3"); }, 5000));
    player()->position = 45;
    ASSERT_TRUE(QTest::qWaitFor([&] { return player()->prefetched.size() == 3; }, 3000));
    EXPECT_TRUE(player()->prefetched.last().endsWith("/d1-4.mp4"));
    app->setContinuousPlay(false);
    player()->finish();
    EXPECT_EQ(logic->state.currentIndex, 2);
    EXPECT_TRUE(player()->adopted.isEmpty());

    app->setContinuousPlay(true);
    logic->tapEpisode(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    player()->position = 45;
    ASSERT_TRUE(QTest::qWaitFor([&] { return player()->prefetched.size() == 4; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.viewRecords == 3; }, 5000));
    Router::instance().reset();
    EXPECT_TRUE(player()->next.isEmpty());
    EXPECT_TRUE(player()->adopted.isEmpty());
    // The PLAYs of the two taps and of leaving; none for an episode only fetched.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == 3; }, 5000));
    for (const auto& play : backend.eventsNamed("PLAY")) EXPECT_NE(play.second["videoId"].toInt(), 102);
    EXPECT_EQ(backend.viewRecords, 3);
}

// A reminder due at the end of an episode: the advance happens as always, with its records, but the next
// episode waits at its start until the viewer answers; a locked next episode asks only for what it needs.
TEST_F(VideoLogicFlowTest, TheBreakReminderHoldsTheNextEpisodeAtItsStartUntilTheViewerAnswers) {
    const struct {
        const char* name;
        bool early;  // the next address fetched in the last seconds, so the player went on into it
        bool goOn;
        int free;
    } cases[] = {
        {"went on into the next file, go on", true, true, 3},
        {"opened after the end, rest", false, false, 3},
        {"next episode locked, signed out", false, false, 1},
    };
    // 30 minutes of 2 ms.
    ASSERT_TRUE(BreakPreferences::setMinutes(30));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Config::instance().breakMinuteMs = 2;
        backend.episodes = 3;
        backend.free = c.free;
        QList<std::pair<int, DialogHost::Dialog>> shown;
        QObject seen;
        QObject::connect(&DialogHost::instance(), &DialogHost::opened, &seen,
                         [&](int id, DialogHost::Dialog kind) {
                             shown.append({id, kind});
                         });
        open({});
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
        if (c.early) {
            player()->duration = 60;
            player()->position = 45;
            ASSERT_TRUE(QTest::qWaitFor([&] { return !player()->prefetched.isEmpty(); }, 3000));
        }
        // Played for longer than the interval.
        QTest::qWait(120);
        const int plays = static_cast<int>(backend.eventsNamed("PLAY").size());
        player()->finish();
        if (c.free == 1) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].second, DialogHost::Dialog::Login);
            EXPECT_TRUE(player()->isPaused);
            EXPECT_EQ(logic->state.currentIndex, 0);
            DialogHost::instance().closedByView(shown[0].first);
            Router::instance().reset();
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].second, DialogHost::Dialog::BreakReminder);
        ASSERT_TRUE(QTest::qWaitFor([&] { return player()->current.endsWith("/d1-2.mp4"); }, 5000));
        EXPECT_EQ(player()->adopted.size(), c.early ? 1 : 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == plays + 1; }, 5000));
        EXPECT_EQ(backend.eventsNamed("PLAY").last().second["videoId"].toInt(), 101);
        // Well past the start hold, it waits.
        QTest::qWait(150);
        EXPECT_TRUE(player()->isPaused);
        EXPECT_EQ(logic->state.currentIndex, 1);

        DialogHost::instance().answer(c.goOn);
        DialogHost::instance().closedByView(shown[0].first);
        if (!c.goOn) {
            QTest::qWait(100);
            EXPECT_TRUE(player()->isPaused);
            Router::instance().reset();
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
        // Going on starts the count again: the next end moves on without asking, into the last episode.
        player()->finish();
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-3"); }, 5000));
        EXPECT_EQ(shown.size(), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY_COMPLETE").size() == 1; }, 5000));
        Router::instance().reset();
    }
}

TEST_F(VideoLogicFlowTest, OnlyOnePlayerLivesAndAGuessSwitchesTheDramaInPlace) {
    open({{"index", 2}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logic->state.guessLikeList.isEmpty(); }, 5000));
    logic->tapGuessLike(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("other-1"); }, 5000));
    EXPECT_EQ(FakePlayer::alive, 1);
    EXPECT_EQ(logic->state.currentIndex, 0);
    EXPECT_EQ(logic->state.dramaId, 7);
    EXPECT_EQ(logic->session()->videoController(), SharedPlayer::instance()->player()->object());
    EXPECT_EQ(Router::instance().arguments().value("dramaKey"), "d1");
}

// The PLAY of a drama switched in place names the episode the player held, not the new drama's first.
TEST_F(VideoLogicFlowTest, AGuessReportsTheEpisodeItMovesAwayFromWithTheSecondsItWasWatched) {
    const struct {
        const char* name;
        bool ended;
        const char* playTime;
    } cases[] = {{"its last episode over", true, "40"}, {"12 s into it", false, "12"}};
    backend.episodes = 2;
    for (const auto& c : cases) {
        {
            std::lock_guard lock(backend.mutex);
            backend.events.clear();
        }
        open({{"index", 2}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000)) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !logic->state.guessLikeList.isEmpty(); }, 5000)) << c.name;
        player()->duration = 40;
        player()->position = c.ended ? 39 : 12;
        ASSERT_TRUE(QTest::qWaitFor([&] { return ticked(102, player()->position); }, 3000)) << c.name;
        if (c.ended) {
            player()->finish();
            // What an idle player reads.
            player()->position = 0;
        }
        logic->tapGuessLike(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing("other-1"); }, 5000)) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == 1; }, 5000)) << c.name;
        const QJsonObject play = backend.eventsNamed("PLAY")[0].second;
        EXPECT_EQ(play["dramaId"].toInt(), 5) << c.name;
        EXPECT_EQ(play["videoId"].toInt(), 102) << c.name;
        EXPECT_EQ(play["videoName"].toString(), QStringLiteral("第2集")) << c.name;
        EXPECT_EQ(play["playTime"].toString(), c.playTime) << c.name;
        Router::instance().reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == 2; }, 5000)) << c.name;
    }
}

TEST_F(VideoLogicFlowTest, TheTopBarLoadsAHotDramaInPlaceAndReplacesThePageWithTheUserCentre) {
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    PlayletContentInfoData hot;
    hot.unionKey = QStringLiteral("other");
    app->catalogue()->hotSearchList = {hot};
    TopMenuLogic::instance().openHot(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("other-1"); }, 5000));
    EXPECT_EQ(Router::instance().currentName(), "/video");
    EXPECT_EQ(Router::instance().stack().size(), 1u);

    TopMenuLogic::instance().openUserCentre();
    EXPECT_EQ(Router::instance().currentName(), "/mine");
    EXPECT_EQ(Router::instance().stack().size(), 1u);
    EXPECT_FALSE(ControllerRegistry::instance().isRegistered<VideoLogic>());
}

TEST_F(VideoLogicFlowTest, UnlockingAfterAnInPlaceSwitchBuysThroughTheConfirmationAndPlaysTheDramaOnScreen) {
    const struct {
        const char* name;
        std::string refusal;
        QStringList bought;
        QStringList toasts;
        int closes;
    } cases[] = {
        {"bought", "", {"other-2"}, {}, 1},
        {"refused", R"({"code":1003,"msg":"金币不足","data":null})", {}, {QStringLiteral("金币不足")}, 0},
    };
    QStringList toasts;
    // Tied to the test, not to the controller, whose deletion waits for the event loop.
    QObject listener;
    QObject::connect(&ToastUtil::instance(), &ToastUtil::toastRequested, &listener,
                     [&](const QString& text) { toasts.append(text); });
    backend.free = 1;
    app->session()->localInfo.token = QStringLiteral("token");
    UserInfoData user;
    user.coinQty = 100;
    for (const auto& c : cases) {
        backend.purchaseRefusal = c.refusal;
        backend.bought.clear();
        app->session()->applyUserRecord(user);
        toasts.clear();
        open({});
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000)) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !logic->state.guessLikeList.isEmpty(); }, 5000));
        logic->tapGuessLike(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing("other-1"); }, 5000)) << c.name;

        QSignalSpy opened(&DialogHost::instance(), &DialogHost::opened);
        QSignalSpy closes(&DialogHost::instance(), &DialogHost::closeRequested);
        logic->tapEpisode(2);
        ASSERT_EQ(opened.count(), 1) << c.name;
        EXPECT_EQ(opened[0][1].value<DialogHost::Dialog>(), DialogHost::Dialog::UnlockConfirm);
        app->store()->unlockEpisode();
        app->store()->unlockEpisode();  // a second tap while the purchase runs
        if (c.bought.isEmpty()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.isEmpty(); }, 5000)) << c.name;
            ASSERT_TRUE(networkIdle()) << c.name;
            EXPECT_EQ(player()->opened.last(), "http://127.0.0.1:9/other-1.mp4") << c.name;
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return playing("other-2"); }, 5000)) << c.name;
            EXPECT_EQ(logic->state.dramaId, 7) << c.name;
            EXPECT_EQ(logic->state.currentIndex, 1) << c.name;
        }
        EXPECT_EQ(backend.bought, c.bought) << c.name;
        EXPECT_EQ(toasts, c.toasts) << c.name;
        EXPECT_EQ(closes.count(), c.closes) << c.name;
        Router::instance().reset();
    }
}

TEST_F(VideoLogicFlowTest, ALoadedDramaShowsTheGroupOfItsPlayingEpisode) {
    backend.episodes = 40;
    open({{"index", 35}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-35"); }, 5000));
    EXPECT_EQ(logic->groupIndex(), 1);
    // A guess switches in place to a three-episode drama while the second group is chosen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logic->state.guessLikeList.isEmpty(); }, 5000));
    logic->setGroupIndex(1);
    logic->tapGuessLike(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("other-1"); }, 5000));
    EXPECT_EQ(logic->groupIndex(), 0);
    const EpisodeTileModel* tiles = logic->tiles();
    ASSERT_EQ(tiles->rowCount(), 3);
    EXPECT_TRUE(tiles->data(tiles->index(0, 0), EpisodeTileModel::IsCurrentRole).toBool());
}

TEST_F(VideoLogicFlowTest, TheCurrentTileShowsItsEpisodePlayingOnlyWhileItPlays) {
    backend.episodes = 2;
    backend.free = 2;
    app->setContinuousPlay(false);
    PlaybackSession::timings.startHold = 500;
    open({});
    const EpisodeTileModel* tiles = logic->tiles();
    const auto tilePlaying = [tiles](int row) {
        return tiles->data(tiles->index(row, 0), EpisodeTileModel::PlayingRole).toBool();
    };
    // Opened and held before its start: still.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player() && player()->opened.size() == 1; }, 5000));
    EXPECT_FALSE(tilePlaying(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    EXPECT_TRUE(tilePlaying(0));
    EXPECT_FALSE(tilePlaying(1));

    QSignalSpy changed(tiles, &QAbstractItemModel::dataChanged);
    player()->togglePause();
    EXPECT_FALSE(tilePlaying(0));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{EpisodeTileModel::PlayingRole});
    player()->togglePause();
    EXPECT_TRUE(tilePlaying(0));

    logic->tapEpisode(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
    EXPECT_FALSE(tilePlaying(0));
    EXPECT_TRUE(tilePlaying(1));
    // Played to its end with nothing after it: still.
    player()->completed(true);
    EXPECT_FALSE(tilePlaying(1));
}

TEST_F(VideoLogicFlowTest, BadAnswersLeaveThePageUsable) {
    QStringList toasts;
    // Tied to the test, not to the controller, whose deletion waits for the event loop.
    QObject listener;
    QObject::connect(&ToastUtil::instance(), &ToastUtil::toastRequested, &listener,
                     [&](const QString& text) { toasts.append(text); });
    // An empty episode list: the drama shows, nothing plays.
    backend.episodes = 0;
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic->state.detail.has_value(); }, 5000));
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(toasts, QStringList{"该剧暂无可播放的剧集"});
    EXPECT_TRUE(!player() || player()->opened.isEmpty());
    logic->tapEpisode(1);
    logic->tapEpisode(99);

    // A play address that fails: nothing is shown and the fresh player stays idle; a later tap plays once the
    // addresses come back.
    backend.episodes = 6;
    backend.failAddresses = true;
    toasts.clear();
    const size_t refused = backend.server.answered(VideoBackend::addressPath).size();
    logic->getVideoDetail("d1", 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player() != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return backend.server.answered(VideoBackend::addressPath).size() > refused; }, 5000));
    ASSERT_TRUE(networkIdle());
    EXPECT_TRUE(player()->opened.isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
    backend.failAddresses = false;
    logic->tapEpisode(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));

    // The back end gone mid-episode: the drama load toasts its error and the episode on screen stays.
    Config::instance().host = QStringLiteral("http://127.0.0.1:9");
    logic->getVideoDetail("other", 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.isEmpty(); }, 5000));
    EXPECT_TRUE(playing("d1-2"));
    EXPECT_EQ(logic->state.detail->dramaKey, "d1");
}

TEST_F(VideoLogicFlowTest, LeavingReportsOnePlayAndTheNextVisitDoesNotRepeatIt) {
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    player()->position = 3;
    Router::instance().reset();
    EXPECT_TRUE(player()->isPaused);
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == 1; }, 5000));
    EXPECT_EQ(backend.eventsNamed("PLAY").first().second["playTime"].toString(), "3");
    EXPECT_FALSE(SharedPlayer::instance()->playUnreported);

    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    EXPECT_EQ(FakePlayer::alive, 1);
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(backend.eventsNamed("PLAY").size(), 1);
    EXPECT_TRUE(SharedPlayer::instance()->playUnreported);
}

TEST_F(VideoLogicFlowTest, OnlyTheAnswerCollectSucceededMarksTheFavourite) {
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic->state.detail.has_value(); }, 5000));
    for (const auto& [answer, collected] :
         {std::pair{"收藏成功", true}, std::pair{"取消收藏", false}, std::pair{"", false}}) {
        backend.collectAnswer = answer;
        logic->state.detail->isCollect = !collected;
        logic->actions()->handleCollect(5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return logic->state.detail->isCollect == collected; }, 5000))
            << answer;
    }
}

TEST_F(VideoLogicFlowTest, AReportAtOnceSendsTheFirstReasonAndAnEmptyText) {
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic->state.detail.has_value(); }, 5000));
    EXPECT_EQ(ReportReasons::instance()->chosen, "广告营销");
    EXPECT_EQ(logic->state.reportController, "");
    logic->actions()->submitReport();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !backend.reports.isEmpty(); }, 5000));
    EXPECT_EQ(backend.reports.first()["title"].toString(), "广告营销");
    EXPECT_EQ(backend.reports.first()["content"].toString(), "");
    EXPECT_EQ(backend.reports.first()["targetId"].toInt(), 5);
}

TEST_F(VideoLogicFlowTest, AReopenedDramaResumesWhereThisMachineLastSawTheEpisode) {
    open({{"index", 2}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
    EXPECT_EQ(player()->starts.last(), 0);
    EXPECT_EQ(logic->session()->resumeHint(), "");
    player()->position = 50;
    player()->duration = 120;
    Router::instance().reset();

    // The second is on disk, not only in memory.
    PlayPositionStore::instance().reload();
    open({{"index", 2}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
    EXPECT_EQ(player()->starts.last(), 47);
    EXPECT_EQ(logic->session()->resumeHint(), "从 00:47 继续播放");
    logic->session()->restartEpisode();
    EXPECT_EQ(player()->position, 0);
    EXPECT_EQ(logic->session()->resumeHint(), "");

    // Left within the last five seconds: the next episode from its start, named as such in tracking.
    player()->position = 117;
    player()->duration = 120;
    Router::instance().reset();
    open({{"index", 2}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-3"); }, 5000));
    EXPECT_EQ(player()->starts.last(), 0);
    EXPECT_EQ(logic->state.currentIndex, 2);
    EXPECT_EQ(logic->state.videoId, 103);
    EXPECT_EQ(logic->session()->resumeHint(), "");
}

// Only 2 of 120 seconds are left, which would normally move on to episode 3. That one is locked
// and the user signed out, so episode 2 starts from 0 instead of resuming at its last seconds.
TEST_F(VideoLogicFlowTest, NearTheEndBeforeALockedEpisodeStartsTheSameEpisodeAgain) {
    backend.free = 2;
    open({{"index", 2}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
    player()->position = 118;
    player()->duration = 120;
    Router::instance().reset();
    open({{"index", 2}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
    EXPECT_EQ(player()->starts.last(), 0);
    EXPECT_EQ(logic->state.currentIndex, 1);
}

// The wait doubles with each attempt, counted from 0, and is capped: attempt 3 gives 8 and attempt
// 4 would give 16 but gives 15. A huge attempt number still gives 15, so the doubling must not
// overflow.
TEST(ReconnectScheduleTest, BacksOffThenTriesEveryFifteenSeconds) {
    QList<int> delays;
    for (int attempt = 0; attempt < 7; ++attempt) delays.append(ReconnectSchedule::delaySeconds(attempt));
    EXPECT_EQ(delays, (QList<int>{1, 2, 4, 8, 15, 15, 15}));
    EXPECT_EQ(ReconnectSchedule::delaySeconds(100000), 15);
    // -1 and the gateway codes call for another try. 500 does not, although it is a server error,
    // since the back end did answer.
    for (int code : {-1, 502, 503, 504}) EXPECT_TRUE(ReconnectSchedule::isUnreachable(code)) << code;
    // Answers that refuse are not a lost network.
    for (int code : {0, 401, 404, 500, 999, 2002})
        EXPECT_FALSE(ReconnectSchedule::isUnreachable(code)) << code;
}

TEST_F(VideoLogicFlowTest, AnAdvanceWhileTheBackEndIsDownWaitsForItAndTracksOnceItIsBack) {
    QStringList toasts;
    // Tied to the test, not to the controller, whose deletion waits for the event loop.
    QObject listener;
    QObject::connect(&ToastUtil::instance(), &ToastUtil::toastRequested, &listener,
                     [&](const QString& text) { toasts.append(text); });
    backend.episodes = 3;
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.viewRecords == 1; }, 5000));
    backend.down = true;
    player()->completed(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.addressRequests >= 5; }, 5000));
    EXPECT_TRUE(logic->session()->reconnecting());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(backend.eventsNamed("PLAY").isEmpty());
    EXPECT_EQ(player()->opened.size(), 1);
    // The user acting while it is still down tries again at once and, as that fails too, hears why.
    ReconnectSchedule::millisecondsPerSecond = 1000;  // every further wait is 15 s
    player()->playTapped();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.isEmpty(); }, 5000));
    EXPECT_EQ(toasts, QStringList{"服务器接口异常"});

    // Back up: a tap plays the episode at once instead of after the wait, and says nothing.
    backend.down = false;
    player()->playTapped();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
    EXPECT_EQ(toasts.size(), 1);
    EXPECT_FALSE(logic->session()->reconnecting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == 1; }, 5000));
    EXPECT_EQ(backend.eventsNamed("PLAY").first().second["videoId"].toInt(), 101);
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.viewRecords >= 2; }, 5000));
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(backend.viewRecords, 2);
    player()->playTapped();
    EXPECT_EQ(toasts.size(), 1);
}

// Continuous play reaches a locked episode it buys without asking while the back end is away: the page waits
// for it on the reconnect schedule, decides again once it answers, and plays on; never buying twice.
TEST_F(VideoLogicFlowTest, AnAutomaticUnlockWhileTheBackEndIsDownDecidesAgainOnceItAnswersAndPlaysOn) {
    const struct {
        const char* name;
        bool answerLost;   // the first purchase went through, its answer did not
        bool tapOnPlayer;  // the user tries again while it waits
        int purchases;
    } cases[] = {
        {"not sold before it went", false, false, 2},
        {"sold, the answer lost", true, false, 1},
        {"a tap on the player", false, true, 2},
    };
    QStringList toasts;
    // Tied to the test, not to the controller, whose deletion waits for the event loop.
    QObject listener;
    QObject::connect(&ToastUtil::instance(), &ToastUtil::toastRequested, &listener,
                     [&](const QString& text) { toasts.append(text); });
    backend.episodes = 4;
    backend.free = 2;
    signInWithCoins();
    app->setAutoUnlock(true);
    for (const auto& c : cases) {
        {
            std::lock_guard lock(backend.mutex);
            backend.bought.clear();
        }
        backend.purchaseRequests = 0;
        ReconnectSchedule::millisecondsPerSecond = 20;
        toasts.clear();
        open({{"index", 2}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000)) << c.name;
        backend.purchaseAnswerLost = c.answerLost;
        backend.down = true;
        const int requests = backend.addressRequests;
        const size_t dramas = backend.server.answered(VideoBackend::dramaPath).size();
        player()->finish();
        ASSERT_TRUE(QTest::qWaitFor([&] { return logic->session()->reconnecting(); }, 5000)) << c.name;
        if (c.tapOnPlayer)
            ReconnectSchedule::millisecondsPerSecond = 1000;  // every further wait is seconds long
        // The page asks the drama again on the schedule (once before the waits grow long): never the
        // purchase or an address.
        const size_t asks = c.tapOnPlayer ? 1 : 3;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return backend.server.answered(VideoBackend::dramaPath).size() >= dramas + asks; }, 5000))
            << c.name;
        ASSERT_TRUE(networkIdle()) << c.name;
        EXPECT_TRUE(logic->session()->reconnecting()) << c.name;
        EXPECT_TRUE(toasts.isEmpty()) << c.name;
        EXPECT_EQ(backend.purchaseRequests, 1) << c.name;
        EXPECT_EQ(backend.addressRequests, requests) << c.name;
        backend.down = false;
        if (c.tapOnPlayer) player()->playTapped();
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-3"); }, 5000)) << c.name;
        EXPECT_FALSE(logic->session()->reconnecting()) << c.name;
        EXPECT_EQ(logic->state.currentIndex, 2) << c.name;
        EXPECT_EQ(backend.bought, QStringList{"d1-3"}) << c.name;
        EXPECT_EQ(backend.purchaseRequests, c.purchases) << c.name;
        EXPECT_TRUE(toasts.isEmpty()) << c.name;
        Router::instance().reset();
    }
}

// A tap while an automatic unlock waits for the back end acts at once, and the unlock is given up.
TEST_F(VideoLogicFlowTest, ATapWhileAnAutomaticUnlockWaitsForTheBackEndTakesOver) {
    backend.episodes = 4;
    backend.free = 2;
    signInWithCoins();
    app->setAutoUnlock(true);
    open({{"index", 2}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
    // Waits of no length from here: an unlock still waiting after the tap would come due at once.
    ReconnectSchedule::millisecondsPerSecond = 0;
    backend.down = true;
    player()->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic->session()->reconnecting(); }, 5000));
    const int requests = backend.addressRequests;
    logic->tapEpisode(1);
    EXPECT_EQ(logic->state.currentIndex, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.addressRequests > requests; }, 5000));
    backend.down = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    EXPECT_FALSE(logic->session()->reconnecting());
    // Two turns: an unlock still waiting would ask for the drama in the first and buy in the second.
    ASSERT_TRUE(networkIdle());
    ASSERT_TRUE(networkIdle());
    EXPECT_TRUE(playing("d1-1"));
    EXPECT_EQ(backend.purchaseRequests, 1);
    EXPECT_TRUE(backend.bought.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.eventsNamed("PLAY").size() == 1; }, 5000));
    EXPECT_EQ(backend.eventsNamed("PLAY")[0].second["videoId"].toInt(), 102);
}

// A short wait for data is normal: the note shows only once a stall lasts, and goes when data flows.
TEST_F(VideoLogicFlowTest, AStallShowsTheReconnectingNoteOnlyOnceItLasts) {
    PlaybackSession::timings.stallShownAfter = 50;
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    QSignalSpy changes(logic->session(), &PlaybackSession::reconnectingChanged);
    player()->stalled(true);
    EXPECT_FALSE(logic->session()->reconnecting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic->session()->reconnecting(); }, 3000));
    player()->stalled(false);
    EXPECT_FALSE(logic->session()->reconnecting());
    EXPECT_EQ(changes.size(), 2);
}

TEST_F(VideoLogicFlowTest, ABrokenStreamReopensAtItsSecondWithAFreshAddressAndStopsWhenThePageGoes) {
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    player()->position = 30;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticked(101, 30); }, 3000));
    const int requests = backend.addressRequests;
    backend.down = true;
    player()->position = 0;
    player()->failed("stream cut short");
    EXPECT_TRUE(logic->session()->reconnecting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.addressRequests >= requests + 3; }, 5000));
    backend.down = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return player()->opened.size() == 2 && !player()->isPaused; }, 5000));
    EXPECT_EQ(player()->starts.last(), 30);
    EXPECT_FALSE(logic->session()->reconnecting());
    ASSERT_TRUE(networkIdle());
    // A reopen is the same viewing: nothing more is recorded or tracked.
    EXPECT_EQ(backend.viewRecords, 1);
    EXPECT_TRUE(backend.eventsNamed("PLAY").isEmpty());

    // Waits of no length from here: a retry the page would still make after it went comes at once.
    ReconnectSchedule::millisecondsPerSecond = 0;
    backend.down = true;
    player()->failed("stream cut short");
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.addressRequests >= requests + 5; }, 5000));
    Router::instance().reset();
    ASSERT_TRUE(networkIdle());
    const int atLeave = backend.addressRequests;
    // One more turn: a retry still due would be asked for and answered in it.
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(backend.addressRequests, atLeave);
}

// The link to the back end goes down while an episode plays and comes back. A player starved on a link that
// carries is left to catch up; once the link was seen down and answers again, the page reopens the episode
// where it stopped at once, rather than after TCP's back-off on the engine's own connection.
TEST_F(VideoLogicFlowTest, AStallThroughAnOutageReopensWhereItStoppedOnceTheBackEndAnswersAgain) {
    LinkFront front(static_cast<quint16>(QUrl(backend.url()).port()));
    Config::instance().host = front.url();
    PlaybackSession::timings.stallShownAfter = 50;
    PlaybackSession::timings.linkProbe = {200, 50};
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    player()->position = 30;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticked(101, 30); }, 3000));
    player()->stalled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic->session()->reconnecting(); }, 3000));
    QTest::qWait(500);
    EXPECT_EQ(player()->opened.size(), 1);

    front.goDown();
    QTest::qWait(600);
    EXPECT_EQ(player()->opened.size(), 1);
    front.comeBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player()->opened.size() == 2 && !player()->isPaused; }, 3000));
    EXPECT_EQ(player()->starts.last(), 30);
    EXPECT_TRUE(player()->opened.last().endsWith("/d1-1.mp4"));
}

// An address asked for while the link is down waits on its connection long after the link came back (here
// for good): once the back end answers again the same request goes out anew, and its answer plays.
TEST_F(VideoLogicFlowTest, AnAddressAskedForInAnOutageIsAskedAgainOnceTheBackEndAnswers) {
    LinkFront front(static_cast<quint16>(QUrl(backend.url()).port()));
    Config::instance().host = front.url();
    PlaybackSession::timings.stallShownAfter = 50;
    PlaybackSession::timings.linkProbe = {200, 50};
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    const auto asked = [&](const QString& videoKey) {
        int count = 0;
        for (const RecordedRequest& request : backend.server.requests())
            count += request.queryValue("videoKey") == videoKey;
        return count;
    };

    front.goDown();
    logic->tapEpisode(2);
    QTest::qWait(600);
    EXPECT_EQ(asked("d1-2"), 0);
    front.comeBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 3000));
    // What plays came from the second request. The first went either on a kept connection, stuck for good,
    // or on a new one whose connect the kernel retries after the link is back, and then it arrives too.
    EXPECT_GE(asked("d1-2"), 1);
    EXPECT_LE(asked("d1-2"), 2);

    // The next outage asks again only for what it holds up.
    QTest::qWait(1500);
    const int askedBefore = asked("d1-2");
    front.goDown();
    logic->tapEpisode(3);
    QTest::qWait(600);
    front.comeBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-3"); }, 3000));
    QTest::qWait(1500);
    EXPECT_GE(asked("d1-3"), 1);
    EXPECT_LE(asked("d1-3"), 2);
    EXPECT_EQ(asked("d1-2"), askedBefore);
}

TEST(PlayerKeysTest, EachKeyHasOneActionAndKeysHeldWithCtrlAltOrMetaAreLeftAlone) {
    using Action = PlayerKeys::Action;
    const struct {
        int key;
        int modifiers;
        Action action;
    } cases[] = {
        {Qt::Key_Space, 0, Action::PlayPause},
        {Qt::Key_Left, 0, Action::SeekBack},
        {Qt::Key_Right, 0, Action::SeekForward},
        {Qt::Key_Up, 0, Action::VolumeUp},
        {Qt::Key_Down, Qt::KeypadModifier, Action::VolumeDown},
        {Qt::Key_M, 0, Action::Mute},
        {Qt::Key_F, 0, Action::FullScreen},
        {Qt::Key_Escape, 0, Action::Escape},
        {Qt::Key_N, 0, Action::NextEpisode},
        {Qt::Key_P, Qt::ShiftModifier, Action::PreviousEpisode},
        {Qt::Key_MediaNext, 0, Action::NextEpisode},
        {Qt::Key_Question, Qt::ShiftModifier, Action::Help},
        {Qt::Key_F1, 0, Action::Help},
        {Qt::Key_BracketLeft, 0, Action::SpeedDown},
        {Qt::Key_BracketRight, 0, Action::SpeedUp},
        {Qt::Key_Backspace, 0, Action::SpeedNormal},
        {Qt::Key_BracketRight, Qt::ControlModifier, Action::None},
        {Qt::Key_F, Qt::ControlModifier, Action::None},
        {Qt::Key_Left, Qt::AltModifier, Action::None},
        {Qt::Key_A, 0, Action::None},
    };
    for (const auto& c : cases) EXPECT_EQ(PlayerKeys::actionFor(c.key, c.modifiers), c.action) << c.key;
}

TEST_F(VideoLogicFlowTest, KeysDriveThePlayerAndTheEpisodesAndTheVolumeOutlivesThePlayer) {
    backend.episodes = 3;
    backend.free = 2;
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    PlayerKeys* keys = logic->keys();

    EXPECT_TRUE(keys->press(Qt::Key_Space, 0));
    EXPECT_TRUE(player()->isPaused);
    keys->press(Qt::Key_Space, 0);
    player()->position = 3;
    keys->press(Qt::Key_Left, 0);
    EXPECT_EQ(player()->position, 0);
    keys->press(Qt::Key_Right, 0);
    keys->release(Qt::Key_Right, 0);
    EXPECT_EQ(player()->position, 5);

    // Volume in steps of 5 within 0 … 100, mute as a toggle.
    keys->press(Qt::Key_Up, 0);
    EXPECT_EQ(player()->volumeLevel, 100);
    for (int i = 0; i < 3; ++i) keys->press(Qt::Key_Down, 0);
    EXPECT_EQ(player()->volumeLevel, 85);
    keys->press(Qt::Key_M, 0);
    EXPECT_TRUE(player()->mute);

    // Full screen and the help: Esc closes the help first, then leaves full screen, then is not taken.
    keys->press(Qt::Key_F, 0);
    keys->press(Qt::Key_F1, 0);
    EXPECT_TRUE(keys->fullScreen());
    EXPECT_TRUE(keys->helpShown());
    EXPECT_TRUE(keys->press(Qt::Key_Escape, 0));
    EXPECT_FALSE(keys->helpShown());
    EXPECT_TRUE(keys->fullScreen());
    EXPECT_TRUE(keys->press(Qt::Key_Escape, 0));
    EXPECT_FALSE(keys->fullScreen());
    EXPECT_FALSE(keys->press(Qt::Key_Escape, 0));
    EXPECT_FALSE(keys->press(Qt::Key_A, 0));

    // P on the first episode does nothing; N plays the next one in a new player, at the remembered volume.
    keys->press(Qt::Key_P, 0);
    keys->press(Qt::Key_N, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
    EXPECT_EQ(logic->state.currentIndex, 1);
    EXPECT_EQ(player()->volumeLevel, 85);
    EXPECT_TRUE(player()->mute);

    // A locked episode asks as a tap on its tile would (signed out: the login), and nothing moves.
    keys->press(Qt::Key_N, 0);
    EXPECT_EQ(logic->state.currentIndex, 1);
    EXPECT_EQ(DialogHost::instance().depth(), 1);
    DialogHost::instance().closeAll();

    keys->press(Qt::Key_P, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic->state.currentIndex == 0; }, 5000));

    // Another run starts where this one left the volume.
    Router::instance().reset();
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    EXPECT_EQ(player()->volumeLevel, 85);
    EXPECT_TRUE(player()->mute);
    EXPECT_EQ(PlayerPreferences::volume(), 85);
}

TEST_F(VideoLogicFlowTest, TheSpeedKeysStepTheRememberedSpeedAndHoldingForwardPlaysFastWithoutChangingIt) {
    backend.episodes = 2;
    backend.free = 2;
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    PlayerKeys* keys = logic->keys();

    const struct {
        int key;
        double speed;
    } steps[] = {{Qt::Key_BracketRight, 1.25}, {Qt::Key_BracketRight, 1.5}, {Qt::Key_Backspace, 1},
                 {Qt::Key_BracketLeft, 0.75},  {Qt::Key_BracketLeft, 0.75}, {Qt::Key_BracketRight, 1},
                 {Qt::Key_BracketRight, 1.25}, {Qt::Key_BracketRight, 1.5}};
    for (const auto& step : steps) {
        EXPECT_TRUE(keys->press(step.key, 0));
        EXPECT_EQ(player()->chosenSpeed, step.speed) << step.key;
    }

    // Held past the interval (auto-repeat meanwhile): fast while down, no seek, the chosen speed untouched.
    player()->position = 10;
    keys->setHoldInterval(0);
    keys->press(Qt::Key_Right, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player()->held; }, 1000));
    keys->release(Qt::Key_Right, 0, true);
    keys->press(Qt::Key_Right, 0, true);
    EXPECT_TRUE(player()->held);
    keys->release(Qt::Key_Right, 0);
    EXPECT_FALSE(player()->held);
    EXPECT_EQ(player()->position, 10);
    EXPECT_EQ(player()->chosenSpeed, 1.5);
    EXPECT_EQ(PlayerPreferences::speed(), 1.5);

    // Let go in another window: the release never comes, and the hold ends as the app loses the keyboard.
    keys->press(Qt::Key_Right, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player()->held; }, 1000));
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(player()->held);
    keys->release(Qt::Key_Right, 0);
    EXPECT_EQ(player()->position, 10);

    // The next episode plays in a new player at the chosen speed, and so does the next run.
    keys->press(Qt::Key_N, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-2"); }, 5000));
    EXPECT_EQ(player()->chosenSpeed, 1.5);
    Router::instance().reset();
    open({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing("d1-1"); }, 5000));
    EXPECT_EQ(player()->chosenSpeed, 1.5);
}

}  // namespace
