/*
 * Pins down the requests the API services send: method, path, query, body bytes and common
 * headers. Each table row holds a call and the request expected from it; the loop makes the call
 * against a scripted server and compares the newest recorded request. The uploads are tested
 * apart, because their body is multipart and a file that cannot be read must fail before anything
 * is sent. Host and token source live in the shared Config, so the fixture points them at its own
 * server before each test and resets them after.
 */
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QTemporaryDir>
#include <functional>

#include "ApiCommonService.h"
#include "ApiHomeService.h"
#include "ApiPurchaseService.h"
#include "ApiUserService.h"
#include "ApiVideoService.h"
#include "Config.h"
#include "ScriptedServer.h"

namespace {

// Runs the event loop until the task is done and reduces its result to success or failure, so rows
// with different result types fit one table. The data is dropped; the server's default answer,
// code 0 with null data, has to count as a success for each of those types.
template <class T>
bool succeeds(QCoro::Task<ExtResult<T>> task) {
    return QCoro::waitFor(std::move(task)).hasSuccess();
}

// The call is stored and not run while the table is built, so the loop can match each request to
// its row. Path and query are kept apart, split at the question mark, and an empty string means
// that the part must be empty on the wire.
struct ServiceRow {
    const char* name;
    std::function<bool()> call;
    std::string method;
    std::string path;
    std::string query;
    std::string body;
};

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server is a member, so it already listens on its port when its address is read here.
        Config::instance().host = server.url();
        Config::instance().tokenSource = [] { return std::optional<QString>(QStringLiteral("t0k")); };
    }
    void TearDown() override {
        // The server goes away with the fixture, so its address must not stay in Config for later
        // tests.
        Config::instance().host = QStringLiteral("http://127.0.0.1:8080");
        Config::instance().tokenSource = nullptr;
    }

    ScriptedServer server;
};

TEST_F(ServicesTest, EveryOperationSendsItsExactRequest) {
    auto& common = ApiCommonService::instance();
    auto& home = ApiHomeService::instance();
    auto& purchase = ApiPurchaseService::instance();
    auto& user = ApiUserService::instance();
    auto& video = ApiVideoService::instance();
    // Bodies are compared as text, so the order of keys counts as much as their values. An absent
    // optional is sent as null and not left out, and 0 is a value like any other: purchaseVip(0)
    // sends {"vipPackageId":0}. Argument order often differs from the wire: handleReportVideo
    // takes the content first and the title last, and fetchPlayletHistory takes the end date
    // before the start date. The search keyword is percent-encoded in full, since a bare & would
    // start a new parameter and a bare + may be read as a space: "C++ &" becomes C%2B%2B%20%26.
    const ServiceRow rows[] = {
        {"handleMarkClick",
         [&] {
             // The caller's object is sent as it stands, its keys in the order given here.
             return succeeds(common.handleMarkClick(OrderedJson::object({{"type", 17}, {"name", "X"}})));
         },
         "POST", "/app-api/report/data/tracking-single", "", R"({"type":17,"name":"X"})"},
        {"handleCollect", [&] { return succeeds(common.handleCollect(42)); }, "POST",
         "/app-api/business/action/collect/submit", "", R"({"targetId":42,"targetType":1})"},
        {"handleReportVideo",
         [&] { return succeeds(common.handleReportVideo("太卡了", 42, QString("低俗"))); }, "POST",
         "/app-api/business/action/tipoff/submit", "",
         R"({"targetId":42,"targetType":1,"title":"低俗","content":"太卡了"})"},
        {"handleReportVideo without reason",
         [&] { return succeeds(common.handleReportVideo("", 9, std::nullopt)); }, "POST",
         "/app-api/business/action/tipoff/submit", "",
         R"({"targetId":9,"targetType":1,"title":null,"content":""})"},
        {"handleViewWatchedSubmit", [&] { return succeeds(common.handleViewWatchedSubmit(7, 42)); }, "POST",
         "/app-api/business/action/view/submit", "", R"({"targetId":42,"targetType":1,"subTargetId":7})"},
        {"getHotList", [&] { return succeeds(common.getHotList()); }, "GET",
         "/app-api/business/search/playlet/getHotList", "", ""},
        {"getChannelList", [&] { return succeeds(common.getChannelList()); }, "GET",
         "/app-api/business/home/baseColumn/getList", "", ""},
        {"getBannerList", [&] { return succeeds(home.getBannerList()); }, "GET",
         "/app-api/business/home/theater/getBannerList", "", ""},
        {"getContentList", [&] { return succeeds(home.getContentList()); }, "GET",
         "/app-api/business/home/theater/getContentList", "", ""},
        {"getListByColumn", [&] { return succeeds(home.getListByColumn(3, 2)); }, "GET",
         "/app-api/business/home/playlet/getListByColumn", "columnId=3&page=2&size=18", ""},
        {"getSearchList", [&] { return succeeds(home.getSearchList("C++ &爱=情/?#", 1)); }, "GET",
         "/app-api/business/search/playlet/getSearchListV2",
         "keyword=C%2B%2B%20%26%E7%88%B1%3D%E6%83%85%2F%3F%23&page=1&size=18", ""},
        {"getCoinList", [&] { return succeeds(purchase.getCoinList()); }, "GET",
         "/app-api/business/store/coin/list-all", "", ""},
        {"getVipList", [&] { return succeeds(purchase.getVipList()); }, "GET",
         "/app-api/business/store/vip/list-all", "", ""},
        {"purchaseCoin", [&] { return succeeds(purchase.purchaseCoin(5)); }, "POST",
         "/app-api/business/store/coin/purchase", "", R"({"coinPackageId":5})"},
        {"purchaseVip", [&] { return succeeds(purchase.purchaseVip(0)); }, "POST",
         "/app-api/business/store/vip/purchase", "", R"({"vipPackageId":0})"},
        {"purchaseEpisode", [&] { return succeeds(purchase.purchaseEpisode(QString("vk-1"))); }, "POST",
         "/app-api/business/store/coin/order/purchase", "", R"({"videoKey":"vk-1"})"},
        {"getPayOrder", [&] { return succeeds(purchase.getPayOrder("M2024")); }, "GET",
         "/app-api/pay/order/get-by-merchant-order", "merchantOrderId=M2024", ""},
        {"submitPayOrder",
         [&] { return succeeds(purchase.submitPayOrder("alipay_qr", 99, QString("https://n.example/cb"))); },
         "POST", "/app-api/pay/order/submit", "",
         R"({"id":99,"channelCode":"alipay_qr","returnUrl":"https://n.example/cb","displayMode":"qrcode",)"
         R"("ChannelExtras":{"property1":null,"property2":null}})"},
        {"sendSmsCode", [&] { return succeeds(user.sendSmsCode("13800000000")); }, "POST",
         "/app-api/user/member/auth/send-sms-code", "", R"({"mobile":"13800000000","scene":1})"},
        {"loginSms", [&] { return succeeds(user.loginSms(QString("cv=="), "1234", "13800000000")); }, "POST",
         "/app-api/user/member/auth/sms-login", "",
         R"({"mobile":"13800000000","scene":1,"code":"1234","captchaVerification":"cv=="})"},
        {"refreshToken", [&] { return succeeds(user.refreshToken(QString("rt"))); }, "POST",
         "/app-api/user/member/auth/refresh-token", "", R"({"refreshToken":"rt"})"},
        {"getUserInfo", [&] { return succeeds(user.getUserInfo()); }, "GET", "/app-api/user/member/get", "",
         ""},
        {"updateUserInfo",
         [&] {
             // The address comes before the nickname in the call, while the body starts with the
             // nickname. Both are strings, so a swap would compile and show only in the body. The
             // birthday does not fit in 32 bits and must arrive as a plain whole number.
             return succeeds(user.updateUserInfo(110101, QString("http://p/a.png"), 946684800000LL,
                                                 QString("一路1号"), QString("小明"), 1));
         },
         "PUT", "/app-api/user/member/update", "",
         R"({"nickname":"小明","avatar":"http://p/a.png","sex":1,"birthday":946684800000,"areaId":110101,)"
         R"("detailAddress":"一路1号"})"},
        {"updateUserInfo all absent",
         [&] {
             // With nothing to update, all six keys are still sent, each as null.
             return succeeds(user.updateUserInfo(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                 std::nullopt, std::nullopt));
         },
         "PUT", "/app-api/user/member/update", "",
         R"({"nickname":null,"avatar":null,"sex":null,"birthday":null,"areaId":null,"detailAddress":null})"},
        {"delUser", [&] { return succeeds(user.delUser()); }, "DELETE", "/app-api/user/member/", "", ""},
        {"fetchPlayletHistory",
         [&] { return succeeds(user.fetchPlayletHistory("2024-05-08", 1, 18, "2024-05-01")); }, "GET",
         "/app-api/business/action/view/getPlayletList",
         "page=1&size=18&startDate=2024-05-01&endDate=2024-05-08", ""},
        {"delPlayletHistory", [&] { return succeeds(user.delPlayletHistory()); }, "POST",
         "/app-api/business/action/view/delUserAll", "", ""},
        {"fetchPlayletCollection", [&] { return succeeds(user.fetchPlayletCollection(2)); }, "GET",
         "/app-api/business/action/collect/getPlayletList", "page=2&size=18", ""},
        {"delPlayletCollection", [&] { return succeeds(user.delPlayletCollection()); }, "POST",
         "/app-api/business/action/collect/delUserAll", "", ""},
        {"fetchCoinHistory", [&] { return succeeds(user.fetchCoinHistory(3)); }, "GET",
         "/app-api/business/store/coin/page/user", "pageNo=3&pageSize=10", ""},
        {"fetchVipHistory", [&] { return succeeds(user.fetchVipHistory(1)); }, "GET",
         "/app-api/business/store/vip/page/user-purchasing", "pageNo=1&pageSize=10", ""},
        {"fetchCoinDetail", [&] { return succeeds(user.fetchCoinDetail(2)); }, "GET",
         "/app-api/business/store/coin/order/trade-page", "pageNo=2&pageSize=18", ""},
        {"fetchServiceWeChat", [&] { return succeeds(user.fetchServiceWeChat()); }, "GET",
         "/app-api/business/setting/wx", "", ""},
        {"getPlayInfo", [&] { return succeeds(video.getPlayInfo("dk-9")); }, "GET",
         "/app-api/business/play/playlet/getInfo", "dramaKey=dk-9", ""},
        {"getPlayUrl", [&] { return succeeds(video.getPlayUrl("vk-9")); }, "GET",
         "/app-api/business/play/playlet/getPlayInfo", "videoKey=vk-9", ""},
        {"getLikeList", [&] { return succeeds(video.getLikeList()); }, "GET",
         "/app-api/business/play/playlet/getLikeList", "size=6", ""},
    };
    // The server's list grows over the whole table, so the count so far tells whether a call sent
    // exactly one request. In the third row seen is 2 and the size must be 3; a retry or a second
    // request would make it 4.
    size_t seen = 0;
    for (const ServiceRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.call());
        // This is a copy of the server's list, and the reference taken below points into it, so it
        // has to live until the row's checks are done.
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), seen + 1);
        const RecordedRequest& request = requests.back();
        seen = requests.size();
        EXPECT_EQ(request.method, row.method);
        EXPECT_EQ(request.path(), row.path);
        EXPECT_EQ(request.query(), row.query);
        EXPECT_EQ(request.body, row.body);
        // These headers are expected on each row, also on a GET or DELETE that has no body.
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("terminal"), "21");
        EXPECT_EQ(request.header("Authorization"), "Bearer t0k");
        EXPECT_EQ(request.header("ak"), "app731946258047e");
    }
}

TEST_F(ServicesTest, UploadSendsOneFileFieldWithItsName) {
    QTemporaryDir dir;
    // The space and the non-ASCII letters are deliberate: the name must arrive unescaped, in
    // quotes, in the part's header.
    const QString path = dir.filePath(QStringLiteral("头像 1.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the data holds a zero byte: without it the array would end after
    // 8 of the 17 bytes. Such bytes also show whether the upload treats the file as text anywhere.
    const QByteArray content("\x89PNG\r\n\x1a\n\0\1\2binary", 17);
    file.write(content);
    // Closing flushes the buffered bytes; the upload opens the file by its path and would
    // otherwise find it empty or short.
    file.close();

    server.reply(200, R"({"code":0,"data":"http://p/stored.png"})");
    const auto result = QCoro::waitFor(ApiCommonService::instance().uploadFile(path));
    ASSERT_TRUE(result.hasSuccess());
    EXPECT_EQ(result.data().data, QStringLiteral("http://p/stored.png"));

    const RecordedRequest request = server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path(), "/app-api/system/file/upload");
    const std::string type = request.header("Content-Type");
    // The rest of this test takes the boundary from the header, so it stops here if the type is
    // not multipart.
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
    std::string boundary = type.substr(type.find('=') + 1);
    // The header may put the boundary in quotes, which are not part of it: "abc" in the header
    // stands as --abc in the body.
    std::erase(boundary, '"');
    // The whole body is compared, so a second field, a missing line break or a changed content
    // byte fails the test. The last delimiter ends in two more dashes, which close the multipart
    // body.
    const std::string expected =
        "--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"头像 1.png\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        content.toStdString() + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(request.body, expected);
    // The upload has its own content type but must carry the token like the other calls.
    EXPECT_EQ(request.header("Authorization"), "Bearer t0k");
}

TEST_F(ServicesTest, UnreadableUploadFailsBeforeAnyRequest) {
    const auto result = QCoro::waitFor(ApiCommonService::instance().uploadFile("/nonexistent/dir/a.png"));
    ASSERT_TRUE(result.hasError());
    // A file that cannot be read has its own code, -2, and its own text, so it is not taken for
    // the network error -1.
    EXPECT_EQ(result.error().code, -2);
    EXPECT_EQ(result.error().toString(), "文件读取失败");
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
