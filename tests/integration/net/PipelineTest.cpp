/*
 * Runs API calls over real sockets against a scripted server and checks what each answer becomes:
 * a typed success, or an error with a code and a text for the user. A test scripts the reply,
 * makes the call through the fixture's get(), then looks at the result, at the requests the server
 * recorded and at the number of token events. Limits, token source and key come from the shared
 * Config, so a test must set them before its call and they must be put back afterwards.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QJsonObject>
#include <QObject>

#include "ApiBase.h"
#include "CommonEntity.h"
#include "Config.h"
#include "EventManager.h"
#include "MenuEntity.h"
#include "ScriptedServer.h"
#include "TokenInvalidEvent.h"

namespace {

class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Config::instance().tokenSource = [] { return std::optional<QString>(QStringLiteral("tok-123")); };
        // Counts the events on the bus, so a test can tell that a rejected token was announced and
        // how often.
        EventManager::instance().listen<TokenInvalidEvent>(
            &_listener, [this](const TokenInvalidEvent&) { ++tokenInvalidEvents; });
    }

    // Config outlives the fixture: a short timeout or a small cap left behind would fail later
    // tests. The app key is not reset here, so a test that changes it has to restore it.
    void TearDown() override {
        Config::instance().tokenSource = nullptr;
        Config::instance().requestTimeoutMs = 30000;
        Config::instance().maxAnswerBytes = 32LL * 1024 * 1024;
    }

    // Turns the asynchronous call into a blocking one by running the event loop until the task is
    // done. The ApiBase is new for each call and stays alive until its task has finished.
    template <class T>
    ExtResult<T> get(const QString& url) {
        ApiBase<T> api;
        ExtResult<T> result = QCoro::waitFor(api.get(url));
        // The bus delivers queued: let any event of this call arrive.
        QCoreApplication::sendPostedEvents();
        return result;
    }

    ScriptedServer server;
    int tokenInvalidEvents = 0;

private:
    QObject _listener;
};

// One scripted answer and what must come of it: the error's code and text, and how many token
// events are sent.
struct ErrorRow {
    const char* name;
    int status;
    std::string body;
    int code;
    QString text;
    int events;
};

TEST_F(PipelineTest, ErrorTableRows) {
    // The HTTP status is judged first: 201 fails with -999 although its envelope says 0. Under
    // status 200 the envelope's code decides, and a body without a whole number there gives 999.
    // Code 403 shows the difference: as a status it yields the network text, in an envelope the
    // server's own msg, and both send one event. A missing or null msg becomes "Exception".
    const ErrorRow rows[] = {
        {"204", 204, "", -999, "未知错误", 0},
        {"201 with envelope", 201, R"({"code":0})", -999, "未知错误", 0},
        {"401", 401, R"({"code":401,"msg":"x"})", 401, "网络异常,请检查网络配置", 1},
        {"403 status", 403, "", 403, "网络异常,请检查网络配置", 1},
        {"404", 404, "not found", 404, "网络异常,请检查网络配置", 0},
        {"envelope 403 with msg", 200, R"({"code":403,"msg":"账号已在别处登录"})", 403, "账号已在别处登录",
         1},
        {"envelope 401", 200, R"({"code":401,"msg":"未登录"})", 401, "未登录", 1},
        {"envelope 500 without msg", 200, R"({"code":500})", 500, "Exception", 0},
        {"envelope 500 with null msg", 200, R"({"code":500,"msg":null})", 500, "Exception", 0},
        {"500", 500, "", 500, "服务器接口异常", 0},
        {"502", 502, "<html>bad gateway</html>", 502, "服务器接口异常", 0},
        {"non-JSON body", 200, "<html>hello</html>", 999, "数据通信异常", 0},
        {"JSON array body", 200, "[1,2]", 999, "数据通信异常", 0},
        {"empty body", 200, "", 999, "数据通信异常", 0},
        {"missing code", 200, R"({"msg":"ok","data":true})", 999, "数据通信异常", 0},
        {"code as text", 200, R"({"code":"0","data":true})", 999, "数据通信异常", 0},
        {"fractional code", 200, R"({"code":0.5,"data":true})", 999, "数据通信异常", 0},
    };
    for (const ErrorRow& row : rows) {
        SCOPED_TRACE(row.name);
        server.reply(row.status, row.body);
        // The fixture lives through the whole table, so the count must start at 0 for each row.
        tokenInvalidEvents = 0;
        const auto result = get<CommonBoolEntity>(server.url("/app-api/x"));
        ASSERT_TRUE(result.hasError());
        EXPECT_FALSE(result.hasSuccess());
        EXPECT_EQ(result.error().code, row.code);
        EXPECT_EQ(result.error().toString(), row.text);
        EXPECT_EQ(tokenInvalidEvents, row.events);
    }
}

TEST_F(PipelineTest, UnconvertibleSuccessEnvelopeIs999) {
    // The second element is a number where an object belongs. One bad element fails the whole
    // answer, although the first would convert.
    server.reply(200, R"({"code":0,"data":[{"columnId":1,"name":"a"},2]})");
    const auto result = get<MenuEntity>(server.url("/a"));
    ASSERT_TRUE(result.hasError());
    EXPECT_EQ(result.error().code, 999);
    EXPECT_EQ(result.error().toString(), "数据通信异常");

    // An id sent as text is converted, "7" to 7, unlike the envelope's code, which is refused as
    // text.
    server.reply(200, R"({"code":0,"data":[{"columnId":"7","name":"a"}]})");
    const auto good = get<MenuEntity>(server.url("/a"));
    ASSERT_TRUE(good.hasSuccess());
    EXPECT_EQ(good.data().data->at(0).columnId, 7);
}

TEST_F(PipelineTest, SuccessEnvelopes) {
    // Data may be missing without making the call fail; the field then stays empty, which differs
    // from false.
    server.reply(200, R"({"code":0})");
    auto result = get<CommonBoolEntity>(server.url("/a"));
    ASSERT_TRUE(result.hasSuccess());
    EXPECT_FALSE(result.hasError());
    EXPECT_EQ(result.data().code, 0);
    EXPECT_FALSE(result.data().data.has_value());

    // Code 200 in the envelope counts as success just as 0 does.
    server.reply(200, R"({"code":200,"msg":"","data":true})");
    result = get<CommonBoolEntity>(server.url("/a"));
    ASSERT_TRUE(result.hasSuccess());
    EXPECT_EQ(result.data().data, true);

    // Untyped operations hand back the decoded envelope itself.
    server.reply(200, R"({"code":0,"data":{"b":1,"a":[2]}})");
    const auto untyped = get<QJsonValue>(server.url("/a"));
    ASSERT_TRUE(untyped.hasSuccess());
    EXPECT_EQ(untyped.data().toObject().value("data").toObject().value("a").toArray().at(0).toInt(), 2);
    EXPECT_EQ(tokenInvalidEvents, 0);
}

// The body is read as it arrives, a bounded share at a time: an answer many shares long arrives whole, one
// exactly at the cap still counts, one byte more is cut off.
TEST_F(PipelineTest, LargeAnswersArriveWholeUpToTheCap) {
    const qint64 cap = 3 * 1024 * 1024;
    const struct {
        const char* name;
        qint64 bytes;
        bool whole;
    } rows[] = {
        {"many read-ahead shares", cap - 12345, true},
        {"exactly the cap", cap, true},
        {"one byte over the cap", cap + 1, false},
    };
    Config::instance().maxAnswerBytes = cap;
    const std::string head = R"({"code":0,"data":")";
    const std::string tail = R"("})";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The wrapping counts towards the size: head has 18 bytes and tail 2, so an answer of
        // exactly 3145728 bytes carries 3145708 letters.
        const auto padding = static_cast<size_t>(row.bytes) - head.size() - tail.size();
        server.reply(200, head + std::string(padding, 'x') + tail);
        const auto result = get<QJsonValue>(server.url("/big"));
        ASSERT_EQ(result.hasSuccess(), row.whole);
        if (row.whole) {
            EXPECT_EQ(result.data().toObject().value("data").toString().size(), qsizetype(padding));
        } else {
            // An answer over the cap gives no partial data, and the user reads the same text as
            // for a failed connection.
            EXPECT_EQ(result.error().toString(), QStringLiteral("网络异常,请检查网络配置"));
        }
    }
}

TEST_F(PipelineTest, YesAndNoRunOnlyTheirSide) {
    server.reply(200, R"({"code":0,"data":"addr"})");
    // Each expected callback adds 1 only if its value is right too, and a callback on the wrong
    // side would push a count to 2. Two totals of 1 therefore prove both calls.
    int yes = 0, no = 0;
    get<CommonStringEntity>(server.url("/a"))
        .yes([&](const CommonStringEntity& e) { yes += e.data == QStringLiteral("addr"); })
        .no([&](const NetException&) { ++no; });
    server.reply(502, "");
    get<CommonStringEntity>(server.url("/a"))
        .yes([&](const CommonStringEntity&) { ++yes; })
        .no([&](const NetException& e) { no += e.code == 502; });
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 1);
}

TEST(ExtResult, HoldsExactlyOneSide) {
    // A default-constructed result is already on the error side, so a result that was never filled
    // in cannot pass for a success.
    const ExtResult<CommonStringEntity> placeholder;
    EXPECT_TRUE(placeholder.hasError());
    EXPECT_FALSE(placeholder.hasSuccess());
    CommonStringEntity entity;
    entity.data = QStringLiteral("x");
    const auto success = ExtResult<CommonStringEntity>::success(entity);
    EXPECT_TRUE(success.hasSuccess());
    EXPECT_FALSE(success.hasError());
    EXPECT_EQ(success.data().data, QStringLiteral("x"));
    const auto failure = ExtResult<CommonStringEntity>::failure({502, QStringLiteral("bad")});
    EXPECT_TRUE(failure.hasError());
    EXPECT_FALSE(failure.hasSuccess());
    EXPECT_EQ(failure.error().code, 502);
}

TEST_F(PipelineTest, RefusedConnectionIsNetworkError) {
    const auto result =
        get<CommonBoolEntity>(QStringLiteral("http://127.0.0.1:%1/a").arg(ScriptedServer::closedPort()));
    ASSERT_TRUE(result.hasError());
    // No HTTP status ever arrived, so the code is -1, which sets this apart from the rows with a
    // status.
    EXPECT_EQ(result.error().code, -1);
    EXPECT_EQ(result.error().toString(), "网络异常,请检查网络配置");
    EXPECT_EQ(tokenInvalidEvents, 0);
}

TEST_F(PipelineTest, HungServerTimesOutAsNetworkError) {
    // Keeps the test short; the fixture's default would let the call hang for 30 seconds.
    Config::instance().requestTimeoutMs = 300;
    server.hang();
    const auto result = get<CommonBoolEntity>(server.url("/a"));
    ASSERT_TRUE(result.hasError());
    EXPECT_EQ(result.error().code, -1);
    EXPECT_EQ(result.error().toString(), "网络异常,请检查网络配置");
    // The request did reach the server, so the silence caused the error, and a timed-out call is
    // not sent again.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(PipelineTest, RedirectToAnotherOriginIsNotFollowedWithTheToken) {
    // A second server has another port and is therefore another origin. The first one redirects to
    // it, and the call must end as an error without a single request there, since that request
    // could carry the Authorization header.
    ScriptedServer elsewhere;
    server.reply(302, "", "Location: " + elsewhere.url("/steal").toStdString() + "\r\n");
    const auto result = get<CommonBoolEntity>(server.url("/a"));
    ASSERT_TRUE(result.hasError());
    EXPECT_EQ(result.error().code, -1);
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(PipelineTest, HeadersInOrderWithToken) {
    Config::instance().appKey = QStringLiteral("app0000000000key");
    get<CommonBoolEntity>(server.url("/a"));
    // Put back before the checks, so that a failing ASSERT or a throwing at() cannot leave the
    // test key in Config.
    Config::instance().appKey = QStringLiteral("app731946258047e");
    const RecordedRequest request = server.requests().at(0);
    EXPECT_EQ(request.header("terminal"), "21");
    EXPECT_EQ(request.header("Authorization"), "Bearer tok-123");
    EXPECT_EQ(request.header("ak"), "app0000000000key");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_LT(request.headerIndex("terminal"), request.headerIndex("Authorization"));
    EXPECT_LT(request.headerIndex("Authorization"), request.headerIndex("ak"));
}

TEST_F(PipelineTest, WithoutTokenSendsBearerNull) {
    // First a source that yields no token, then no source at all: in both cases the header is
    // still sent, with the word null in the token's place.
    Config::instance().tokenSource = [] { return std::optional<QString>(); };
    get<CommonBoolEntity>(server.url("/a"));
    Config::instance().tokenSource = nullptr;
    get<CommonBoolEntity>(server.url("/a"));
    const auto requests = server.requests();
    EXPECT_EQ(requests.at(0).header("Authorization"), "Bearer null");
    EXPECT_EQ(requests.at(1).header("Authorization"), "Bearer null");
}

TEST_F(PipelineTest, EveryCallReachesServerOverOneConnectionWithoutCookies) {
    // Both headers are bait: a stored cookie would come back in the next request, and a cached
    // answer would leave fewer than four requests on the server.
    server.reply(200, R"({"code":0,"data":true})",
                 "Set-Cookie: session=abc; Path=/\r\nCache-Control: max-age=3600\r\n");
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(get<CommonBoolEntity>(server.url("/same")).hasSuccess());
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    for (const auto& request : requests) EXPECT_FALSE(request.hasHeader("Cookie"));
    // Fresh transports, one pooled keep-alive connection.
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(PipelineTest, OverlappingCallsEachGetTheirResult) {
    server.reply(200, R"({"code":0,"data":true})");
    // All three calls go through one ApiBase and are made before the first is waited for, so state
    // kept per object and not per call would mix up their results.
    ApiBase<CommonBoolEntity> api;
    auto first = api.get(server.url("/1"));
    auto second = api.post(server.url("/2"), OrderedJson::object({{"k", 1}}));
    auto third = api.del(server.url("/3"));
    EXPECT_TRUE(QCoro::waitFor(first).hasSuccess());
    EXPECT_TRUE(QCoro::waitFor(second).hasSuccess());
    EXPECT_TRUE(QCoro::waitFor(third).hasSuccess());
    EXPECT_EQ(server.requests().size(), 3u);
}

}  // namespace
