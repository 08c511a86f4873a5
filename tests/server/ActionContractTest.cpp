/*
 * Checks the favourites, watch history, report and tracking endpoints by sending real HTTP
 * requests and comparing the JSON answers. The suite shares one ServerProcess, so what one test
 * writes is still there for the next. Each test therefore signs in with its own new mobile number
 * and sees only that user's lists. The dramas to act on come from the hot list, read before each
 * test body runs.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "ApiClient.h"
#include "ServerProcess.h"

namespace {

// Steps from now in units of 86400 s and formats the result in the local time zone, so -7 gives
// the date a week ago as YYYY-MM-DD.
std::string localDate(int daysFromToday) {
    std::time_t when = std::time(nullptr) + static_cast<std::time_t>(daysFromToday) * 86400;
    std::tm tm{};
    localtime_r(&when, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

class ActionContract : public testing::Test {
protected:
    static void SetUpTestSuite() { server = new ServerProcess(); }
    static void TearDownTestSuite() { delete server; }

    void SetUp() override {
        token = api.login(ApiClient::newMobile())["accessToken"];
        hot = api.get("/app-api/business/search/playlet/getHotList").body["data"];
    }

    // Sends the token because isCollect depends on who asks; the index counts from 0 in the hot
    // list.
    Json info(int index) const {
        return api
            .get("/app-api/business/play/playlet/getInfo", {{"dramaKey", hot[index]["unionKey"]}}, token)
            .body["data"];
    }

    // Returns the whole body, not just "data", so that callers can also check the code of a
    // refused date.
    Json history(const std::string& start, const std::string& end) const {
        return api
            .get("/app-api/business/action/view/getPlayletList",
                 {{"page", "1"}, {"size", "18"}, {"startDate", start}, {"endDate", end}}, token)
            .body;
    }

    static ServerProcess* server;
    // Built anew with the fixture object of each test. SetUpTestSuite has run by then, so the
    // pointer is no longer null.
    ApiClient api{*server};
    std::string token;
    Json hot;
};

ServerProcess* ActionContract::server = nullptr;

TEST_F(ActionContract, FavouriteTogglesAndIsListed) {
    const int dramaId = hot[0]["id"];
    // Takes Json rather than int so that a test can also send an id of the wrong type.
    const auto toggle = [this](const Json& id) {
        return api
            .post("/app-api/business/action/collect/submit", {{"targetId", id}, {"targetType", 1}}, token)
            .body;
    };
    EXPECT_EQ(toggle(dramaId)["data"], "收藏成功");
    EXPECT_EQ(info(0)["isCollect"], true);
    const Json list =
        api.get("/app-api/business/action/collect/getPlayletList", {{"page", "1"}, {"size", "18"}}, token)
            .body["data"];
    // Must stop the test here, since list[0] on an empty const array is undefined.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["id"], dramaId);

    EXPECT_EQ(toggle(dramaId)["data"], "取消收藏");
    EXPECT_EQ(info(0)["isCollect"], false);
    // An unknown id of the right type gives 2001, while the same field sent as a string gives 400.
    EXPECT_EQ(toggle(999999)["code"], 2001);
    EXPECT_EQ(toggle("1")["code"], 400);

    // Two favourites are added so that the clearing below has to remove more than one entry.
    toggle(hot[1]["id"]);
    toggle(hot[2]["id"]);
    EXPECT_EQ(api.post("/app-api/business/action/collect/delUserAll", Json(), token).body["code"], 0);
    EXPECT_TRUE(api.get("/app-api/business/action/collect/getPlayletList", {{"page", "1"}}, token)
                    .body["data"]
                    .empty());
}

TEST_F(ActionContract, HistoryListsLastWatchedEpisodesNewestFirstWithinTheDates) {
    const Json first = info(0);
    const Json second = info(1);
    // The episode is an index from 0 into the videos, so 1 sends the episode whose sortId is 2.
    const auto watch = [this](const Json& drama, int episode) {
        return api
            .post("/app-api/business/action/view/submit",
                  {{"targetId", drama["dramaId"]},
                   {"targetType", 1},
                   {"subTargetId", drama["videos"][episode]["videoId"]}},
                  token)
            .body;
    };
    // Three views of two dramas: first, second, first again. The history must hold one entry per
    // drama, with the first drama back on top at its later episode.
    EXPECT_EQ(watch(first, 0)["code"], 0);
    EXPECT_EQ(watch(second, 0)["code"], 0);
    EXPECT_EQ(watch(first, 1)["code"], 0);
    const Json foreignEpisode = {
        {"targetId", first["dramaId"]}, {"targetType", 1}, {"subTargetId", second["videos"][0]["videoId"]}};
    EXPECT_EQ(api.post("/app-api/business/action/view/submit", foreignEpisode, token).body["code"], 2001)
        << "the episode must belong to the drama";

    // The views were made just now, so finding them shows that the end date itself is included.
    const Json week = history(localDate(-7), localDate(0));
    ASSERT_EQ(week["data"].size(), 2u);
    EXPECT_EQ(week["data"][0]["id"], first["dramaId"]);
    EXPECT_EQ(week["data"][0]["positionInfo"]["sortId"], 2);
    EXPECT_EQ(week["data"][0]["positionInfo"]["id"], first["videos"][1]["videoId"]);
    EXPECT_EQ(week["data"][0]["positionInfo"]["key"], first["videos"][1]["videoKey"]);
    EXPECT_EQ(week["data"][1]["id"], second["dramaId"]);

    // This window ends the day before the week above begins, so the same views must drop out.
    EXPECT_TRUE(history(localDate(-30), localDate(-8))["data"].empty());
    // The first date is well formed but not in the calendar; the second has no date form at all.
    EXPECT_EQ(history("2024-02-31", localDate(0))["code"], 400);
    EXPECT_EQ(history("today", localDate(0))["code"], 400);

    EXPECT_EQ(api.post("/app-api/business/action/view/delUserAll", Json(), token).body["code"], 0);
    EXPECT_TRUE(history(localDate(-7), localDate(0))["data"].empty());
}

TEST_F(ActionContract, ReportsAndTrackingRecordsAreAccepted) {
    // The content holds a quote and SQL comment marks, which must be accepted as ordinary text.
    const Json report =
        api.post("/app-api/business/action/tipoff/submit",
                 {{"targetId", hot[0]["id"]}, {"targetType", 1}, {"title", "内容低俗"}, {"content", "'; --"}},
                 token)
            .body;
    EXPECT_EQ(report["code"], 0);
    EXPECT_EQ(report["data"], "举报成功");

    const Json event = {{"type", 17},
                        {"name", "APPLICATION_START"},
                        {"time", 1700000000000},
                        {"userId", ""},
                        {"terminal", 21},
                        {"appVer", "1.0.2"},
                        {"appId", ""},
                        {"appKey", "app731946258047e"},
                        {"deviceId", ""},
                        {"os", "0"},
                        {"deviceName", "pc"},
                        {"deviceModel", "Linux"},
                        {"deviceVersion", 12},
                        {"content", "{}"}};
    const Json tracked = api.post("/app-api/report/data/tracking-single", event).body;
    EXPECT_EQ(tracked["code"], 0) << "tracking needs no sign-in";
    EXPECT_EQ(tracked["data"], true);
    // An array is valid JSON but not an event object, so it must be refused.
    EXPECT_EQ(api.post("/app-api/report/data/tracking-single", Json::array()).body["code"], 400);
}

}  // namespace
