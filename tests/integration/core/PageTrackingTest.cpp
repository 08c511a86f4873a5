#include <gtest/gtest.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <mutex>
#include <thread>

#include "AppControl.h"
#include "Config.h"
#include "ControllerRegistry.h"

namespace {

// Collects the tracking reports the client posts.
class TrackingSink {
public:
    TrackingSink() {
        server.Post("/app-api/report/data/tracking-single", [this](const httplib::Request& req,
                                                                   httplib::Response& res) {
            std::lock_guard lock(mutex);
            bodies.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object());
            res.set_content(R"({"code":0,"data":true})", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~TrackingSink() {
        server.stop();
        thread.join();
    }
    QList<QJsonObject> pages(int count) {
        for (int i = 0; i < 200 && size() < count; ++i) QTest::qWait(20);
        std::lock_guard lock(mutex);
        QList<QJsonObject> contents;
        for (const auto& body : bodies) {
            if (body.value("name").toString() == "PAGE") {
                contents << QJsonDocument::fromJson(body.value("content").toString().toUtf8()).object();
            }
        }
        return contents;
    }
    int size() {
        std::lock_guard lock(mutex);
        return int(bodies.size());
    }

    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    std::vector<QJsonObject> bodies;
    int port = 0;
};

QJsonObject find(const QList<QJsonObject>& pages, int close) {
    for (const auto& page : pages) {
        if (page.value("close").toInt() == close) return page;
    }
    return {};
}

TEST(PageTrackingTest, LeavingAPageReportsItsLiveTimeThenTheOpening) {
    TrackingSink sink;
    Config::instance().host = QString("http://127.0.0.1:%1").arg(sink.port);
    ControllerRegistry::instance().clear();
    AppControl* app = ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
    const QDateTime start = QDateTime::currentDateTime();
    QDateTime clock = start.addMSecs(2500);
    app->now = [&clock] { return clock; };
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
    const auto second = sink.pages(4).mid(2);
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(find(second, 1).value("liveTime").toString(), "0");
    EXPECT_EQ(find(second, 1).value("pageName").toString(), "video");
    EXPECT_EQ(find(second, 0).value("from").toString(), "video");
    EXPECT_EQ(app->currentPageId, "search-猫");
    ControllerRegistry::instance().clear();
}

}  // namespace
