/*
 * Runs the server under a public URL and checks that addresses in its answers start with that URL
 * and can be fetched, that the Host check accepts the public name but not its lookalikes, and that
 * malformed values end the program at start. The first two tests share one server, started for the
 * suite. The option test runs the binary directly and looks at its exit code alone.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ApiClient.h"
#include "ServerProcess.h"

namespace {

// Without a trailing slash. The suite passes it with one, so the first test also shows that the
// server trims it.
const std::string publicUrl = "https://tv.example.test:8443";

class PublicUrlContract : public testing::Test {
protected:
    static void SetUpTestSuite() { server = new ServerProcess({"--dev", "--public-url", publicUrl + "/"}); }
    static void TearDownTestSuite() { delete server; }

    static ServerProcess* server;
    ApiClient api{*server};
};
ServerProcess* PublicUrlContract::server = nullptr;

// Gathers addresses from many kinds of answer first, then puts them all through the same two
// checks. An endpoint that hands out a new kind of address belongs in the list.
TEST_F(PublicUrlContract, EveryAddressHandedOutIsUnderThePublicUrlAndServedThere) {
    ASSERT_EQ(server->publicUrl(), publicUrl) << "the trailing slash is dropped";
    const std::string token = api.login(ApiClient::newMobile())["accessToken"];
    std::vector<std::string> addresses;
    const Json banners = api.get("/app-api/business/home/theater/getBannerList").body["data"];
    for (const auto& banner : banners) {
        addresses.push_back(banner["bigImg"]);
        addresses.push_back(banner["dramaInfo"]["coverImg"]);
    }
    const Json sections = api.get("/app-api/business/home/theater/getContentList").body["data"];
    for (const auto& section : sections) {
        addresses.push_back(section["icon"]);
        addresses.push_back(section["contentList"][0]["coverImg"]);
    }
    const Json hot = api.get("/app-api/business/search/playlet/getHotList").body["data"][0];
    addresses.push_back(hot["coverImg"]);
    const Json info = api.get("/app-api/business/play/playlet/getInfo", {{"dramaKey", hot["unionKey"]}}).body;
    addresses.push_back(info["data"]["coverImg"]);
    // The keys chain: the hot list's unionKey opens the drama, whose first videoKey opens the play
    // information.
    const Json play = api.get("/app-api/business/play/playlet/getPlayInfo",
                              {{"videoKey", info["data"]["videos"][0]["videoKey"]}}, token)
                          .body;
    addresses.push_back(play["data"]["playUrl"]);
    addresses.push_back(api.get("/app-api/business/setting/wx").body["data"]["wxCodeUrl"]);
    addresses.push_back(api.get("/app-api/user/member/get", {}, token).body["data"]["avatar"]);
    // An uploaded picture gets its address at run time, unlike the ones listed before it.
    addresses.push_back(api.upload(ApiClient::pictureBytes(4, 4, "PNG"), "avatar.png", token).body["data"]);
    const Json package = api.get("/app-api/business/store/coin/list-all").body["data"][0];
    addresses.push_back(api.payPageFor("coin", package["id"], token));

    for (const std::string& address : addresses) {
        // The slash belongs to the prefix: without it, a longer port such as 84430 would match as
        // well.
        EXPECT_EQ(address.rfind(publicUrl + "/", 0), 0u) << address;
        EXPECT_EQ(api.bare("GET", address).status, 200) << address;
    }
}

TEST_F(PublicUrlContract, ThePublicNamePassesTheHostCheckWithOrWithoutItsPort) {
    // Connects to loopback and sets the Host header by hand, so the public name needs no DNS
    // entry.
    httplib::Client client("127.0.0.1", server->port());
    const std::string path = "/app-api/business/search/playlet/getHotList";
    // The name counts in any letter case and without its port, and the loopback address stays
    // accepted beside it.
    for (const char* host : {"tv.example.test:8443", "TV.Example.Test", "127.0.0.1"})
        EXPECT_EQ(client.Get(path, {{"Host", host}})->status, 200) << host;
    // A parent domain, a longer name that begins with the public one, and a subdomain: a check by
    // prefix or suffix would let some of these through. 421 is the status for a misdirected
    // request.
    for (const char* host : {"example.test", "tv.example.test.evil:8443", "evil.tv.example.test"})
        EXPECT_EQ(client.Get(path, {{"Host", host}})->status, 421) << host;
}

TEST(PublicUrlOptions, AnythingButSchemeNameAndPortStopsTheServerWithAMessage) {
    // Quotes the value so that the shell passes characters such as '?' and '[' on untouched. An
    // end by signal gives -1, which never equals an exit code.
    const auto exitCode = [](const std::string& value) {
        const int status =
            std::system((std::string(TLG_SERVER_BINARY) + " --data-dir /nonexistent/never --public-url '" +
                         value + "' >/dev/null 2>&1")
                            .c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Among them are a missing or foreign scheme, a path, a query, a user name, and ports outside
    // 1 to 65535 such as 0 and 70000.
    for (const std::string bad :
         {"", "tv.example.test", "ftp://tv.example.test", "https://", "https://tv.example.test/app",
          "https://tv.example.test?x=1", "https://user@tv.example.test", "https://tv.example.test:0",
          "https://tv.example.test:70000", "https://tv.example.test:", "https://[zz]:8443", "https://-x"}) {
        EXPECT_EQ(exitCode(bad), 2) << bad;
    }
}

}  // namespace
