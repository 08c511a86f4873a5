#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "ApiBase.h"
#include "CommonEntity.h"
#include "Config.h"
#include "Figures.h"
#include "HttpManager.h"
#include "MisbehavingServer.h"

namespace {

using Mode = MisbehavingServer::Mode;

constexpr int timeoutMs = 2000;
// Growth of the peak memory beyond the body cap that a call may cause (buffers, the decoded answer).
constexpr long long slackMiB = 32;
// What the network may hold beyond the body cap when a call gives up: the reply's read-ahead and the socket
// buffers of both ends.
constexpr long long readAheadSlackMiB = 16;
// AddressSanitizer keeps freed memory aside to catch late uses: there the peak is the sanitizer's, not ours.
#ifdef __SANITIZE_ADDRESS__
constexpr bool peakIsOurs = false;
#else
constexpr bool peakIsOurs = true;
#endif

class PipelineFaultTest : public ::testing::Test {
protected:
    void SetUp() override { Config::instance().requestTimeoutMs = timeoutMs; }
    void TearDown() override { Config::instance().requestTimeoutMs = 30000; }

    MisbehavingServer server;
};

// Every misbehaviour ends the call with its message within the time-out, holding at most the body cap.
TEST_F(PipelineFaultTest, EveryMisbehaviourEndsWithItsMessageInTimeAndBoundedMemory) {
    const QString network = QStringLiteral("网络异常,请检查网络配置");
    const QString data = QStringLiteral("数据通信异常");
    const struct {
        const char* name;
        Mode mode;
        std::string body;
        int code;
        QString text;
    } cases[] = {
        {"never answers", Mode::Hang, {}, -1, network},
        {"trickles a byte a second", Mode::Trickle, {}, -1, network},
        {"300 MB body", Mode::HugeBody, {}, -1, network},
        {"announces 300 MB", Mode::AnnounceHuge, {}, -1, network},
        {"garbage", Mode::Answer, std::string("\x00\xff\xfe garbage \x01", 14), 999, data},
        {"HTML page", Mode::Answer, "<html><body>502 Bad Gateway</body></html>", 999, data},
        {"closes mid-body", Mode::CloseMidBody, R"({"code":0,"msg":"","data":true,"padding":"xxxxxxxx"})", -1,
         network},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.behave(c.mode, 200, c.body);
        const long long sentBefore = server.bytesSent();
        const Figures figures;
        const ExtResult<CommonBoolEntity> result =
            QCoro::waitFor(ApiBase<CommonBoolEntity>().get(QString::fromStdString(server.url("/x"))));
        const long long sent = server.bytesSent() - sentBefore;
        figures.print(c.name, QStringLiteral("%1 MiB sent").arg(sent / (1024 * 1024)));
        ASSERT_TRUE(result.hasError());
        EXPECT_EQ(result.error().code, c.code);
        EXPECT_EQ(result.error().toString(), c.text);
        // Never a hang: the deadline covers the whole exchange (the margin is for a loaded machine).
        EXPECT_LT(figures.elapsedMs(), timeoutMs + 5000);
        // The client gives up at the cap instead of reading on, during the call or after it.
        const long long capMiB = Config::instance().maxAnswerBytes / (1024 * 1024);
        EXPECT_LT(sent / (1024 * 1024), capMiB + readAheadSlackMiB);
        if (peakIsOurs) EXPECT_LT(figures.peakGrowthMiB(), capMiB + slackMiB);
    }
}

TEST_F(PipelineFaultTest, ACaptchaAnswerOverItsCapIsNoAnswer) {
    HttpManager::baseUrl = QString::fromStdString(server.url());
    for (const Mode mode : {Mode::HugeBody, Mode::AnnounceHuge}) {
        server.behave(mode);
        const Figures figures;
        const HttpAnswer answer =
            QCoro::waitFor(HttpManager::requestData("/admin-api/system/captcha/get", {}, {}));
        figures.print(mode == Mode::HugeBody ? "captcha 300 MB body" : "captcha announces 300 MB");
        EXPECT_TRUE(answer.failed);
        if (peakIsOurs)
            EXPECT_LT(figures.peakGrowthMiB(), HttpManager::maxAnswerBytes / (1024 * 1024) + slackMiB);
    }
}

}  // namespace
