#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStringList>
#include <QSysInfo>
#include <functional>

#include "Config.h"
#include "MarkCacheFileUtils.h"
#include "MarkUtils.h"
#include "ScriptedServer.h"

namespace {

QStringList trackingLines;

void collectTrackingLines(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QLatin1String(context.category) == QLatin1String("tangliguo.tracking")) trackingLines.append(message);
}

class TrackingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Config::instance().host = server.url();
        QLoggingCategory::setFilterRules(QStringLiteral("tangliguo.tracking.debug=true"));
        trackingLines.clear();
        _previousHandler = qInstallMessageHandler(collectTrackingLines);
    }
    void TearDown() override {
        qInstallMessageHandler(_previousHandler);
        QLoggingCategory::setFilterRules({});
        Config::instance().host = QStringLiteral("http://127.0.0.1:8080");
    }

    // Builders return at once; run the loop until the reports arrived and were logged.
    void waitForReports(size_t count) {
        QDeadlineTimer deadline(10000);
        while ((server.requests().size() < count || trackingLines.size() < static_cast<qsizetype>(count)) &&
               !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        ASSERT_EQ(server.requests().size(), count);
    }

    // The whole record as sent, with this machine's device values and the record's own time.
    static std::string expectedRecord(const QJsonObject& sent, int type, const char* name,
                                      const QString& userId, const QString& content) {
        const OrderedJson expected = OrderedJson::object({
            {"type", type},
            {"name", name},
            {"time", sent.value("time").toInteger()},
            {"userId", userId},
            {"terminal", 21},
            {"appVer", "1.0.2"},
            {"appId", ""},
            {"appKey", "app731946258047e"},
            {"deviceId", QString::fromUtf8(QSysInfo::machineUniqueId())},
            {"os", "0"},
            {"deviceName", QSysInfo::machineHostName()},
            {"deviceModel", QSysInfo::prettyProductName()},
            {"deviceVersion", QSysInfo::productVersion().section('.', 0, 0).toInt()},
            {"content", content},
        });
        return expected.toJson().toStdString();
    }

    ScriptedServer server;

private:
    QtMessageHandler _previousHandler = nullptr;
};

struct EventRow {
    const char* name;
    std::function<void()> send;
    int type;
    QString content;
};

TEST_F(TrackingTest, EachEventKindIsOneRecordOnTheWire) {
    const EventRow rows[] = {
        {"APPLICATION_START", [] { MarkUtils::selfAppStartLog(); }, 17, "{}"},
        {"PAGE", [] { MarkUtils::selfPageLog(1, "home-0", 2500, "0", "home-0"); }, 1,
         R"({"close":1,"from":"home-0","liveTime":"2500","pageId":"0","pageName":"home-0"})"},
        {"CLICK", [] { MarkUtils::selfVideoClickLog(42, QString("霸道总裁"), 7, QString("第1集")); }, 10,
         R"({"dramaId":42,"dramaName":"霸道总裁","videoId":7,"videoName":"第1集"})"},
        {"PLAY", [] { MarkUtils::selfPlayLog(42, QString("霸道总裁"), 95, 7, QString("第1集")); }, 11,
         R"({"dramaId":42,"dramaName":"霸道总裁","videoId":7,"videoName":"第1集","playTime":"95"})"},
        {"PLAY_COMPLETE", [] { MarkUtils::selfPlayEndLog(42); }, 12, R"({"dramaId":42})"},
    };
    size_t sent = 0;
    for (const EventRow& row : rows) {
        SCOPED_TRACE(row.name);
        row.send();
        waitForReports(++sent);
        const RecordedRequest request = server.requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path(), "/app-api/report/data/tracking-single");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
        // No user record loaded in this process yet.
        EXPECT_EQ(request.body, expectedRecord(record, row.type, row.name, "", row.content));
        EXPECT_LE(std::abs(record.value("time").toInteger() - QDateTime::currentMSecsSinceEpoch()), 60000);
    }
}

TEST_F(TrackingTest, UserIdAndLogLines) {
    MarkCacheFileUtils::instance().userId = QStringLiteral("1024");
    MarkUtils::selfPlayEndLog(3);
    waitForReports(1);
    const QJsonObject record =
        QJsonDocument::fromJson(QByteArray::fromStdString(server.requests().at(0).body)).object();
    EXPECT_EQ(record.value("userId").toString(), "1024");
    ASSERT_EQ(trackingLines.size(), 1);
    EXPECT_TRUE(trackingLines.at(0).startsWith(
        QStringLiteral(
            "埋点上报成功 type=12&name=PLAY_COMPLETE&time=%1&userId=1024&terminal=21&appVer=1.0.2&appId=&")
            .arg(record.value("time").toInteger())))
        << trackingLines.at(0).toStdString();
    EXPECT_TRUE(trackingLines.at(0).endsWith(
        R"(&os=0&deviceName=)" + QSysInfo::machineHostName() +
        "&deviceModel=" + QSysInfo::prettyProductName() +
        "&deviceVersion=" + QSysInfo::productVersion().section('.', 0, 0) + R"(&content={"dramaId":3})"));

    // A failed report is logged and dropped: nothing is retried or queued for the next one.
    server.reply(500, "");
    MarkUtils::selfAppStartLog();
    waitForReports(2);
    ASSERT_EQ(trackingLines.size(), 2);
    EXPECT_TRUE(
        trackingLines.at(1).startsWith(QStringLiteral("埋点上报失败：type=17&name=APPLICATION_START&")));
    server.reply(200, R"({"code":0,"data":true})");
    MarkUtils::selfPlayEndLog(4);
    waitForReports(3);
    MarkCacheFileUtils::instance().userId.clear();
}

TEST(MarkCacheFileUtilsTest, MapToStringDropsNullEntriesFromTheRecord) {
    OrderedJson record = OrderedJson::object({{"type", 11},
                                              {"name", "PLAY"},
                                              {"deviceVersion", nullptr},
                                              {"appId", ""},
                                              {"content", R"({"a":"b c"})"}});
    EXPECT_EQ(MarkCacheFileUtils::mapToString(record), R"(type=11&name=PLAY&appId=&content={"a":"b c"})");
    EXPECT_FALSE(record.contains("deviceVersion"));
    EXPECT_EQ(record.toJson(), R"({"type":11,"name":"PLAY","appId":"","content":"{\"a\":\"b c\"}"})");
}

}  // namespace
