/*
 * Checks which QR picture the service card offers after a good, incomplete or failed answer. Each
 * test scripts the answer before it registers ServiceLogic, whose first load follows from that,
 * and reads qrUrl once isLoading has fallen.
 */
#include "MineFixture.h"
#include "ServiceLogic.h"

namespace {

const std::string servicePath = "/app-api/business/setting/wx";

TEST_F(MineFixture, TheServiceCardShowsTheServersPictureOrTheDefaultOne) {
    struct Case {
        std::string answer;
        QString qrUrl;
    };
    // The default is the static host plus a fixed path. It stands in for an absent or empty URL,
    // null data, an error code and unparsable text alike.
    const Case cases[] = {
        {ok(R"({"wxCode":"kefu","wxCodeUrl":"http://s.test/qr.png"})"), "http://s.test/qr.png"},
        {ok(R"({"wxCode":"kefu"})"), "http://static.test/static/qebkh.jpg"},
        {ok(R"({"wxCode":"kefu","wxCodeUrl":""})"), "http://static.test/static/qebkh.jpg"},
        {ok("null"), "http://static.test/static/qebkh.jpg"},
        {R"({"code":500,"msg":"服务繁忙","data":null})", "http://static.test/static/qebkh.jpg"},
        {"not json", "http://static.test/static/qebkh.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Without a new controller the first row's picture could survive into the failing rows.
        startOver();
        server.answer(servicePath, c.answer);
        auto* logic = put<ServiceLogic>();
        ASSERT_TRUE(waitFor([&] { return !logic->isLoading(); }));
        EXPECT_EQ(logic->qrUrl(), c.qrUrl);
    }
}

TEST_F(MineFixture, AFailedServiceReloadKeepsTheEarlierPicture) {
    server.answer(servicePath, ok(R"({"wxCodeUrl":"http://s.test/qr.png"})"));
    auto* logic = put<ServiceLogic>();
    ASSERT_TRUE(waitFor([&] { return !logic->isLoading(); }));
    server.answer(servicePath, R"({"code":500,"msg":"服务繁忙","data":null})");
    // Returns when the reload has finished, so no polling is needed. A failure falls back to the
    // default only if no picture was held.
    QCoro::waitFor(logic->fetchServiceWeChat());
    EXPECT_FALSE(logic->isLoading());
    EXPECT_EQ(logic->qrUrl(), "http://s.test/qr.png");
}

}  // namespace
