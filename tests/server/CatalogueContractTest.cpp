/*
 * Starts real server processes and checks over HTTP what the catalogue, search, play and file
 * routes answer, down to the exact set of keys in many JSON objects. CatalogueContract shares one
 * server among its tests, while the tests of extra dramas and clip options start servers with
 * arguments of their own. A typical path takes a key or address from a list, follows it to the
 * drama and its episodes, and ends at the bytes of a picture or clip. Size checks use ASSERT where
 * later lines index into the list, and EXPECT where the test can go on.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "ApiClient.h"
#include "ServerProcess.h"

namespace {

// Gives an object's keys in a fixed order, so that comparing with sorted({...}) demands the exact
// set: a missing key fails the test, and so does an additional one. A null value has no items and
// yields an empty list.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Lets the expected keys be written in any readable order; vectors compare element by element, so
// both sides must be sorted. The argument is taken by value because it is sorted in place.
std::vector<std::string> sorted(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Pixels of a picture region that are white or nearly (captions are drawn white).
int whitePixels(const std::string& bytes, int top) {
    // The format is recognised from the bytes. Bytes that do not decode give -1, which also fails
    // the callers' comparison with 0, so a broken or missing picture cannot pass as one without
    // captions.
    const QImage image = QImage::fromData(QByteArray::fromStdString(bytes));
    if (image.isNull()) return -1;
    int count = 0;
    // Counts from row top down to the last row; a top at or below the lower edge counts nothing
    // and gives 0.
    for (int y = top; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // All three channels must be 236 or more, so a bright but coloured pixel such as (255,
            // 255, 200) does not count.
            if (qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235) ++count;
        }
    }
    return count;
}

// The short form of a drama, shared by channel lists, banners and home page sections. Adding a
// field to it on the server means changing this one list.
const std::vector<std::string> contentKeys =
    sorted({"id", "unionKey", "title", "coverImg", "details", "tags", "totalEp"});

// GoogleTest runs SetUpTestSuite before it builds the first fixture object, so server is set by
// the time the api member dereferences it. Each test gets a new ApiClient but the same server, so
// whatever a test changed there would be seen by the next ones; the tests here send nothing but
// GET requests.
class CatalogueContract : public testing::Test {
protected:
    static void SetUpTestSuite() { server = new ServerProcess(); }
    static void TearDownTestSuite() { delete server; }

    // Every drama of the catalogue, through the channel lists.
    Json allDramas() const {
        // Asks for a single page of 50 per channel. A channel that grew beyond 50 would be cut
        // short here and a drama listed in two channels would appear twice; the tests that expect
        // 60 entries depend on neither happening.
        Json all = Json::array();
        const Answer channels = api.get("/app-api/business/home/baseColumn/getList");
        for (const auto& channel : channels.body["data"]) {
            const Answer page = api.get("/app-api/business/home/playlet/getListByColumn",
                                        {{"columnId", std::to_string(channel["columnId"].get<int>())},
                                         {"page", "1"},
                                         {"size", "50"}});
            for (const auto& drama : page.body["data"]) all.push_back(drama);
        }
        return all;
    }

    // Without a token the request is made as a visitor who is not signed in, so the locks in the
    // answer are those of someone who has bought nothing.
    Json dramaInfo(const std::string& key, const std::string& token = "") const {
        return api.get("/app-api/business/play/playlet/getInfo", {{"dramaKey", key}}, token).body;
    }

    static ServerProcess* server;
    ApiClient api{*server};
};

ServerProcess* CatalogueContract::server = nullptr;

TEST_F(CatalogueContract, BannerArtIsSceneryAndCoversLeaveTheEpisodeCountToTheClient) {
    const Answer banners = api.get("/app-api/business/home/theater/getBannerList");
    // An empty list would let the loop below pass without looking at one picture.
    ASSERT_GE(banners.body["data"].size(), 1u);
    for (const auto& banner : banners.body["data"])
        EXPECT_EQ(whitePixels(api.bare("GET", banner["bigImg"]).text, 0), 0) << banner["bigImg"];
    const Json dramas = allDramas();
    // The loop below indexes the first three entries, and indexing a const Json array past its end
    // is undefined.
    ASSERT_GE(dramas.size(), 3u);
    // The count was printed across the bottom sixth of the 360 × 480 cover.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(whitePixels(api.bare("GET", dramas[i]["coverImg"]).text, 400), 0) << dramas[i]["coverImg"];
}

// Checks the shapes of the five lists a home page is built from. Each list's size is asserted
// before its first element is read.
TEST_F(CatalogueContract, HomePageListsHaveTheirShapes) {
    const Answer channels = api.get("/app-api/business/home/baseColumn/getList");
    EXPECT_EQ(channels.body["code"], 0);
    ASSERT_GE(channels.body["data"].size(), 8u);
    EXPECT_EQ(keysOf(channels.body["data"][0]), sorted({"columnId", "name"}));

    const Answer banners = api.get("/app-api/business/home/theater/getBannerList");
    ASSERT_GE(banners.body["data"].size(), 5u);
    for (const auto& banner : banners.body["data"]) {
        // The key sets are exact on both levels: the banner's own fields here, then the drama
        // nested inside it.
        EXPECT_EQ(keysOf(banner), sorted({"bannerId", "bigImg", "dramaInfo", "shortVideoInfo"}));
        EXPECT_EQ(keysOf(banner["dramaInfo"]), contentKeys);
        EXPECT_EQ(api.bare("GET", banner["bigImg"]).status, 200);
    }

    const Answer sections = api.get("/app-api/business/home/theater/getContentList");
    ASSERT_GE(sections.body["data"].size(), 2u);
    EXPECT_GE(sections.body["data"][0]["contentList"].size(), 10u) << "the first section is the ranking";
    for (const auto& section : sections.body["data"]) {
        EXPECT_EQ(keysOf(section), sorted({"id", "label", "icon", "contentList", "styleId"}));
        for (const auto& drama : section["contentList"]) EXPECT_EQ(keysOf(drama), contentKeys);
    }

    const Answer hot = api.get("/app-api/business/search/playlet/getHotList");
    ASSERT_GE(hot.body["data"].size(), 10u);
    // A hot list entry is the short drama form plus positionInfo, so contentKeys does not fit
    // here.
    EXPECT_EQ(keysOf(hot.body["data"][0]),
              sorted({"coverImg", "details", "id", "positionInfo", "tags", "title", "totalEp", "unionKey"}));

    // Unlike the lower bounds above, this is an exact count: six asked for, six returned.
    const Answer guesses = api.get("/app-api/business/play/playlet/getLikeList", {{"size", "6"}});
    EXPECT_EQ(guesses.body["data"].size(), 6u);
}

TEST_F(CatalogueContract, PipelinedRequestsAreNeverLeftWaiting) {
    // Picture loaders send several requests at once on one connection. Each must be answered, or the
    // connection closed at once so that the client sends the rest again: never a wait for a timeout.
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    // Port and address go into the structure in network byte order, hence htons and htonl.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server->port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Bounds each recv to ten seconds, so a server that goes silent fails the two-second check
    // below instead of blocking the test run for good.
    timeval timeout{10, 0};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string requests;
    for (int n = 1; n <= 3; ++n)
        requests += "GET /pictures/banners/" + std::to_string(n) + ".jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // All three requests leave in one send, before any answer is read; that is what makes them
    // pipelined. A partial send would change the case under test, so the full length is asserted.
    ASSERT_EQ(send(sock, requests.data(), requests.size(), 0), static_cast<ssize_t>(requests.size()));
    const auto start = std::chrono::steady_clock::now();
    std::string answers;
    char buffer[65536];
    // Ends when the server closes the connection (0), or on an error or timeout (-1). The measured
    // time therefore includes any wait with the connection still open, even after the last answer
    // has arrived.
    for (ssize_t got; (got = recv(sock, buffer, sizeof buffer, 0)) > 0;) answers.append(buffer, got);
    close(sock);
    const auto waited = std::chrono::steady_clock::now() - start;
    // rfind with position 0 can match only at the very start, so this is a "starts with" test: the
    // first request must have been answered with 200, whatever became of the other two.
    EXPECT_EQ(answers.rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_LT(waited, std::chrono::seconds(2)) << "the connection was held open on unanswered requests";
}

TEST_F(CatalogueContract, CatalogueHasSixtyDramasWithEveryChargeMode) {
    const Json dramas = allDramas();
    ASSERT_EQ(dramas.size(), 60u);
    // A set, because what matters is which modes occur and not how often. The comparison after the
    // loop fails if one of 1, 2 and 3 never occurs and also if a fourth value does.
    std::set<int> chargeModes;
    for (const auto& drama : dramas) {
        EXPECT_EQ(keysOf(drama), contentKeys);
        EXPECT_GE(drama["totalEp"], 10);
        EXPECT_LE(drama["totalEp"], 90);
        EXPECT_FALSE(drama["tags"].empty());
        // One more request per drama, since the short form carries neither the charge mode nor the
        // episodes.
        const Json info = dramaInfo(drama["unionKey"]);
        chargeModes.insert(info["data"]["chargeMode"].get<int>());
        EXPECT_FALSE(info["data"]["videos"][0]["isLock"]) << "first episodes are free";
    }
    EXPECT_EQ(chargeModes, (std::set<int>{1, 2, 3}));
}

TEST_F(CatalogueContract, DramaInfoListsEpisodesWithLocksAndPrices) {
    // The text is copied into a std::string within this statement, while the temporary answer it
    // comes from still exists.
    const std::string key =
        api.get("/app-api/business/search/playlet/getHotList").body["data"][0]["unionKey"];
    const Json info = dramaInfo(key);
    EXPECT_EQ(info["code"], 0);
    // A reference into info, which must outlive it.
    const Json& data = info["data"];
    EXPECT_EQ(keysOf(data), sorted({"dramaId", "dramaKey", "title", "details", "tags", "coverImg", "totalEp",
                                    "leaveLockEp", "chargeMode", "isCollect", "videos"}));
    // The total that lists show must equal the number of episodes really delivered.
    ASSERT_EQ(data["videos"].size(), data["totalEp"].get<size_t>());
    int locked = 0;
    for (size_t i = 0; i < data["videos"].size(); ++i) {
        const Json& video = data["videos"][i];
        EXPECT_EQ(keysOf(video), sorted({"videoId", "videoKey", "sortId", "isLock", "priceInfo", "actionInfo",
                                         "createTime"}));
        // Episodes arrive in order and numbered from 1 without gaps: index 0 has sortId 1, index 1
        // has sortId 2.
        EXPECT_EQ(video["sortId"], i + 1);
        EXPECT_EQ(keysOf(video["priceInfo"]), sorted({"price", "priceUnit", "isLock"}));
        EXPECT_EQ(keysOf(video["actionInfo"]),
                  sorted({"likeCount", "collectCount", "shareCount", "isLike", "isCollect"}));
        // Counts the episode's own isLock, not the field of the same name inside priceInfo; the
        // sum must equal leaveLockEp below.
        locked += video["isLock"].get<bool>() ? 1 : 0;
    }
    // Without a locked episode the next comparison could hold as 0 == 0 and prove little.
    EXPECT_GT(locked, 0);
    EXPECT_EQ(data["leaveLockEp"], locked);
    // An unknown key is reported through the code in the JSON body, not by an empty drama.
    EXPECT_EQ(dramaInfo("no-such-drama")["code"], 2001);
}

TEST_F(CatalogueContract, ChannelListPagesAndRefusesBadNumbers) {
    // Page and size are passed as text so that values which are not numbers can be sent as well.
    const auto page = [this](const std::string& number, const std::string& size) {
        return api.get("/app-api/business/home/playlet/getListByColumn",
                       {{"columnId", "1"}, {"page", number}, {"size", size}});
    };
    const Json first = page("1", "4").body;
    const Json second = page("2", "4").body;
    ASSERT_EQ(first["data"].size(), 4u);
    // With four to a page, the second page has to begin with the fifth drama and not repeat the
    // first.
    EXPECT_NE(first["data"][0]["id"], second["data"][0]["id"]);
    // Page 100 of 18 would begin at entry 99 × 18 + 1 = 1783. Going past the end is a normal,
    // empty answer, so a client can page until nothing comes.
    EXPECT_TRUE(page("100", "18").body["data"].empty());
    // Covers text, a page below 1, a negative size, a size far beyond the 50 that allDramas uses,
    // and a value that starts with a valid digit. The last one would slip through a parser that
    // stops at the first character it cannot read and takes "1".
    for (const auto& [number, size] : std::vector<std::pair<std::string, std::string>>{
             {"abc", "18"}, {"0", "18"}, {"1", "-5"}, {"1", "99999"}, {"1; DROP TABLE dramas", "18"}}) {
        EXPECT_EQ(page(number, size).body["code"], 400) << number << " / " << size;
    }
}

TEST_F(CatalogueContract, SearchFindsTitleTagsAndSynopsisAndTakesMetacharactersLiterally) {
    const auto search = [this](const std::string& keyword, const std::string& page = "1",
                               const std::string& size = "18") {
        return api
            .get("/app-api/business/search/playlet/getSearchListV2",
                 {{"keyword", keyword}, {"page", page}, {"size", size}})
            .body;
    };
    const Json byTitle = search("长安小厨娘");
    // Exactly one hit, asserted first because the next lines read element 0.
    ASSERT_EQ(byTitle["data"]["totalCount"], 1);
    EXPECT_EQ(byTitle["data"]["list"][0]["title"], "长安小厨娘");
    EXPECT_FALSE(byTitle["data"]["list"][0]["videos"].empty());

    const Json byTag = search("悬疑");
    EXPECT_GE(byTag["data"]["totalCount"], 7);
    // The word searched for does not occur in the title expected, so the hit must come from
    // another field.
    const Json bySynopsis = search("关东煮");
    EXPECT_EQ(bySynopsis["data"]["list"][0]["title"], "夜班便利店");

    // The same search cut into pages of three: totalCount keeps counting all hits, at least seven,
    // while list holds just the page asked for.
    const Json firstPage = search("悬疑", "1", "3");
    const Json secondPage = search("悬疑", "2", "3");
    EXPECT_EQ(firstPage["data"]["list"].size(), 3u);
    EXPECT_EQ(firstPage["data"]["totalCount"], byTag["data"]["totalCount"]);
    EXPECT_NE(firstPage["data"]["list"][0]["dramaId"], secondPage["data"]["list"][0]["dramaId"]);

    // Read as SQL LIKE wildcards, "%" would match every drama and "_" any non-empty text. Taken
    // literally these keywords occur nowhere, so the right answer is success with zero hits, not
    // an error. "\\" is a single backslash.
    for (const std::string keyword : {"%", "_", "\\", "' OR '1'='1", "\"); DROP TABLE dramas; --", "%'--"}) {
        const Json answer = search(keyword);
        EXPECT_EQ(answer["code"], 0) << keyword;
        EXPECT_EQ(answer["data"]["totalCount"], 0) << keyword;
    }
    EXPECT_EQ(allDramas().size(), 60u) << "the catalogue is intact";
}

TEST_F(CatalogueContract, PlayAddressesOnlyForFreeEpisodesAndServedWithRanges) {
    const std::string key =
        api.get("/app-api/business/search/playlet/getHotList").body["data"][0]["unionKey"];
    // A copy of the episode list that lives to the end of the test, because lockedVideo below
    // points into it.
    const Json videos = dramaInfo(key)["data"]["videos"];
    const auto playUrl = [this](const Json& video) {
        return api.get("/app-api/business/play/playlet/getPlayInfo", {{"videoKey", video["videoKey"]}}).body;
    };
    const Json free = playUrl(videos[0]);
    ASSERT_EQ(free["code"], 0);
    const std::string url = free["data"]["playUrl"];
    EXPECT_EQ(url.rfind(server->baseUrl() + "/media/", 0), 0u) << url;

    const Json* lockedVideo = nullptr;
    // The loop variable is a reference, so the address taken is that of the element in videos.
    // There is no break, so the last locked episode is the one used.
    for (const auto& video : videos) {
        if (video["isLock"]) lockedVideo = &video;
    }
    ASSERT_NE(lockedVideo, nullptr);
    // A locked episode and an unknown one are told apart: 2002 for the first, 2001 for the second.
    EXPECT_EQ(playUrl(*lockedVideo)["code"], 2002);
    EXPECT_EQ(api.get("/app-api/business/play/playlet/getPlayInfo", {{"videoKey", "nope"}}).body["code"],
              2001);

    httplib::Client client("127.0.0.1", server->port());
    // Cuts off the server's base address and keeps the rest from the slash on, including any
    // query, because httplib's client takes a path.
    const std::string path = url.substr(server->baseUrl().size());
    const auto whole = client.Get(path);
    // httplib's result is empty when no response came, so it is checked before it is dereferenced.
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->get_header_value("Content-Type"), "video/mp4");
    // An MP4 file opens with a box: four bytes of length, then the four-letter type, hence offset
    // 4.
    EXPECT_EQ(whole->body.substr(4, 4), "ftyp");
    const auto part = client.Get(path, {{"Range", "bytes=100-199"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    // Both ends of a Range are inclusive, so 100-199 is 100 bytes, the same as substr(100, 100).
    EXPECT_EQ(part->body, whole->body.substr(100, 100));
}

TEST_F(CatalogueContract, PicturesPagesAndNothingElseFromTheDataFolder) {
    const std::string cover =
        api.get("/app-api/business/search/playlet/getHotList").body["data"][0]["coverImg"];
    const Answer coverAnswer = api.bare("GET", cover);
    EXPECT_EQ(coverAnswer.status, 200);
    // Looks at the opening bytes themselves, so an error page sent with status 200 would not pass
    // as a picture.
    EXPECT_EQ(coverAnswer.text.substr(0, 3), "\xff\xd8\xff");
    // WebP sits in a RIFF container: "RIFF", four bytes of size, then the format name at offset 8.
    EXPECT_EQ(api.bare("GET", "/avatar.webp").text.substr(8, 4), "WEBP");
    EXPECT_EQ(api.bare("GET", "/static/qebkh.jpg").text.substr(0, 3), "\xff\xd8\xff");
    const Json service = api.get("/app-api/business/setting/wx").body["data"];
    EXPECT_EQ(service["wxCode"], "tangliguo_kefu");
    EXPECT_EQ(api.bare("GET", service["wxCodeUrl"].get<std::string>()).text.substr(0, 3), "\xff\xd8\xff");
    for (const std::string page : {"/static/user_terms.html", "/static/vip_privacy.html",
                                   "/user_privacy_1.0.3.html", "/xieyi/index.html"}) {
        const Answer answer = api.bare("GET", page);
        EXPECT_EQ(answer.status, 200) << page;
        EXPECT_NE(answer.text.find("<h1>"), std::string::npos) << page;
    }
    // Some paths climb out of a served folder with "..", one of them with its slash
    // percent-encoded so that it shows only after decoding. Others name a picture that is not
    // there or the database file directly. The same 404 is expected for each.
    for (const std::string path : {"/pictures/../tangliguo.db", "/pictures/covers/999.jpg",
                                   "/uploads/..%2Ftangliguo.db", "/tangliguo.db", "/media/../tangliguo.db"}) {
        EXPECT_EQ(api.bare("GET", path).status, 404) << path;
    }
    // Media only through a signed address.
    EXPECT_EQ(api.bare("GET", "/media/clip-1.mp4").status, 403);
}

// Has no shared server: its test needs one started with --seed-extra, which would upset the counts
// of the other suite.
class SeedExtraContract : public testing::Test {};

TEST_F(SeedExtraContract, FirstChannelHoldsTheExtraDramasAfterItsOwnWithTheirCovers) {
    ServerProcess server({"--seed-extra", "40"});
    ApiClient api(server);
    Json channel = Json::array();
    // Reads until an empty page. With 47 dramas at 18 a page that is 18, 18 and 11, and the fourth
    // request ends the loop.
    for (int page = 1;; ++page) {
        const Json answer = api.get("/app-api/business/home/playlet/getListByColumn",
                                    {{"columnId", "1"}, {"page", std::to_string(page)}, {"size", "18"}})
                                .body["data"];
        if (answer.empty()) break;
        for (const auto& drama : answer) channel.push_back(drama);
    }
    ASSERT_EQ(channel.size(), 7u + 40u);
    // Fewer ids than entries after the loop would mean that a drama was repeated, for example on
    // two neighbouring pages.
    std::set<int64_t> ids;
    for (size_t i = 0; i < channel.size(); ++i) {
        ids.insert(channel[i]["id"].get<int64_t>());
        const bool extra = channel[i]["title"].get<std::string>().find("加映") != std::string::npos;
        // Checks position and kind together: indexes 0 to 6 are the channel's own dramas, 7 to 46
        // the extra ones.
        EXPECT_EQ(extra, i >= 7) << i;
    }
    EXPECT_EQ(ids.size(), channel.size());
    EXPECT_EQ(channel[7]["title"], "都市加映 第1部");
    EXPECT_EQ(channel.back()["title"], "都市加映 第40部");
    // The first and last extra drama stand for the rest: each must have a cover that can be
    // fetched and at least one episode.
    for (const auto& drama : {channel[7], channel.back()}) {
        EXPECT_EQ(api.bare("GET", drama["coverImg"].get<std::string>()).text.substr(0, 3), "\xff\xd8\xff");
        const Answer info = api.get("/app-api/business/play/playlet/getInfo",
                                    {{"dramaKey", drama["unionKey"].get<std::string>()}});
        EXPECT_FALSE(info.body["data"]["videos"].empty());
    }
    // Never hot: the hot list stays the seeded one. The answer is kept: a loop over a part of a temporary
    // reads freed memory.
    const Answer hotList = api.get("/app-api/business/search/playlet/getHotList");
    for (const auto& hot : hotList.body["data"]) {
        EXPECT_EQ(hot["title"].get<std::string>().find("加映"), std::string::npos);
    }
}

// Helpers for tests that set the clip options: probe measures a finished clip with ffprobe, which
// must be installed, and exitCode runs the server binary just for its exit status.
class ClipOptionsContract : public testing::Test {
protected:
    // ffprobe's "key=value" lines about a clip's first video stream and its container.
    static std::map<std::string, std::string> probe(const std::string& file) {
        // The file name is put in single quotes for the shell, so it must not contain one itself.
        const std::string command =
            "ffprobe -v error -select_streams v:0 -show_entries "
            "stream=width,height:format=duration -of default=noprint_wrappers=1 '" +
            file + "'";
        std::map<std::string, std::string> values;
        FILE* output = popen(command.c_str(), "r");
        // An empty map means nothing could be measured. A missing ffprobe ends the same way, since
        // the shell then prints no key=value line.
        if (!output) return values;
        char line[256];
        while (fgets(line, sizeof line, output) != nullptr) {
            std::string text(line);
            const size_t equals = text.find('=');
            if (equals == std::string::npos) continue;
            // For "width=240\n" the equals sign is at 5 and the last character before the line end
            // at 8, so 8 - 5 = 3 characters are taken: "240".
            values[text.substr(0, equals)] = text.substr(equals + 1, text.find_last_not_of("\r\n") - equals);
        }
        pclose(output);
        return values;
    }

    // The arguments go through the shell as one string, so "--clip-size 360" arrives as two words.
    // system() returns a wait status from which the exit code must be extracted; -1 stands for
    // anything but a normal exit.
    static int exitCode(const std::string& arguments) {
        const int status = std::system((std::string(TLG_SERVER_BINARY) + " --data-dir /nonexistent/never " +
                                        arguments + " >/dev/null 2>&1")
                                           .c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(ClipOptionsContract, ClipsHaveTheLengthAndSizeAskedFor) {
    ServerProcess server({"--clip-seconds", "7", "--clip-size", "240x426"});
    ApiClient api(server);
    const std::string key =
        api.get("/app-api/business/search/playlet/getHotList").body["data"][0]["unionKey"];
    const Json videos =
        api.get("/app-api/business/play/playlet/getInfo", {{"dramaKey", key}}).body["data"]["videos"];
    const Json address =
        api.get("/app-api/business/play/playlet/getPlayInfo", {{"videoKey", videos[0]["videoKey"]}}).body;
    ASSERT_EQ(address["code"], 0);
    const Answer clip = api.bare("GET", address["data"]["playUrl"].get<std::string>());
    ASSERT_EQ(clip.status, 200);
    // Written into this server's own data folder, so servers running side by side do not share the
    // file.
    const std::string file = server.dataDir() + "/probe.mp4";
    {
        // The inner block closes the stream, and so flushes it, before ffprobe opens the file.
        std::ofstream out(file, std::ios::binary);
        out << clip.text;
    }
    const auto values = probe(file);
    // at() throws on a missing key; the count check turns that into a readable mismatch of "" with
    // "240".
    EXPECT_EQ(values.count("width") ? values.at("width") : "", "240");
    EXPECT_EQ(values.count("height") ? values.at("height") : "", "426");
    ASSERT_TRUE(values.count("duration"));
    // Allows 6.8 to 7.2 seconds, since a clip's measured length need not be exactly the one
    // requested.
    EXPECT_NEAR(std::stod(values.at("duration")), 7.0, 0.2);
}

TEST_F(ClipOptionsContract, BadClipOptionsStopTheServerWithAMessage) {
    // Numbers out of range or not numeric, then sizes with a part missing, empty or too many, and
    // sizes with an unacceptable width or height. system() waits for the process, so each of these
    // must make the server stop by itself.
    for (const std::string bad : {"--clip-seconds 0", "--clip-seconds 601", "--clip-seconds x",
                                  "--clip-size 360", "--clip-size 361x640", "--clip-size 8x8",
                                  "--clip-size 360x640x2", "--clip-size x640", "--clip-size 4000x640"}) {
        EXPECT_EQ(exitCode(bad), 2) << bad;
    }
}

}  // namespace
