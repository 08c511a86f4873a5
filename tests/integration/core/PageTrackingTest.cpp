/*
 * Checks what a page change posts: a report that closes the page left, with the time it lived, and
 * one that opens the page entered. A local scripted server takes the reports, and the sink waits
 * for a given number of them and unpacks the page contents. The session reads a clock held by the
 * test, so live times are exact numbers and not measured ones.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "AppControl.h"
#include "CleanState.h"
#include "Config.h"
#include "ControllerRegistry.h"
#include "ScriptedServer.h"

namespace {

// Collects the tracking reports the client posts.
class TrackingSink {
public:
    TrackingSink() { server.answer(path, R"({"code":0,"data":true})"); }
    // The contents of the page reports among the reports, once `count` reports arrived.
    QList<QJsonObject> pages(int count) {
        // A short count shows in the caller's checks.
        (void)QTest::qWaitFor([&] { return server.count(path) >= count; }, 4000);
        QList<QJsonObject> contents;
        for (const RecordedRequest& request : server.requests(path)) {
            const QJsonObject body =
                QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
            if (body.value("name").toString() == "PAGE") {
                // The content is JSON text held in a string of the body, so it takes a second
                // parse.
                contents << QJsonDocument::fromJson(body.value("content").toString().toUtf8()).object();
            }
        }
        return contents;
    }

    const std::string path = "/app-api/report/data/tracking-single";
    ScriptedServer server;
};

// Picks a report by its close flag, since the two reports of one change are not told apart by
// position. Without a match the object is empty and its values read as "" or 0.
QJsonObject find(const QList<QJsonObject>& pages, int close) {
    for (const auto& page : pages) {
        if (page.value("close").toInt() == close) return page;
    }
    return {};
}

TEST(PageTrackingTest, LeavingAPageReportsItsLiveTimeThenTheOpening) {
    TrackingSink sink;
    CleanState clean;
    Config::instance().host = sink.server.url();
    AppControl* app = ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
    const QDateTime start = QDateTime::currentDateTime();
    QDateTime clock = start.addMSecs(2500);
    // The clock is captured by reference and stands still at 2500 ms after startTime: the first
    // page lives 2500 ms, the second 0.
    app->session()->now = [&clock] { return clock; };
    app->startTime = start;

    app->onEnterPage("video", "video");
    const auto first = sink.pages(2);
    ASSERT_EQ(first.size(), 2);
    const QJsonObject left = find(first, 1);
    EXPECT_EQ(left.value("from").toString(), "");
    EXPECT_EQ(left.value("liveTime").toString(), "2500");
    EXPECT_EQ(left.value("pageId").toString(), "0");
    EXPECT_EQ(left.value("pageName").toString(), "home-0");
    const QJsonObject entered = find(first, 0);
    EXPECT_EQ(entered.value("from").toString(), "home-0");
    EXPECT_EQ(entered.value("liveTime").toString(), "0");
    EXPECT_EQ(entered.value("pageId").toString(), "video");
    EXPECT_EQ(entered.value("pageName").toString(), "video");
    EXPECT_EQ(QJsonDocument(left).toJson(QJsonDocument::Compact),
              R"({"close":1,"from":"","liveTime":"2500","pageId":"0","pageName":"home-0"})");

    // Another change in the same millisecond: the page just entered lived 0 ms.
    app->onEnterPage("search-猫", "search");
    // The server keeps all its requests, so the first change's two reports are skipped.
    const auto second = sink.pages(4).mid(2);
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(find(second, 1).value("liveTime").toString(), "0");
    EXPECT_EQ(find(second, 1).value("pageName").toString(), "video");
    EXPECT_EQ(find(second, 0).value("from").toString(), "video");
    EXPECT_EQ(app->currentPageId, "search-猫");
}

}  // namespace
