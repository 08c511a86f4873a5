/*
 * Tests how the server hands out and serves media: signed addresses, expiry, kept connections, HLS
 * playlists with and without encryption, and the options that stop it at start. The playback tests
 * take an address from MediaFixture, fetch it as it stands or altered by the string helpers, and
 * compare status and bytes. The two fixture classes start one server per suite and share it among
 * their tests, while tests that need other options start their own. Raw sockets show when a
 * connection stays open or ends, and ffprobe judges whether a stream really plays.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ApiClient.h"
#include "ServerProcess.h"

namespace {

// A query parameter of an address, "" when absent.
std::string parameter(const std::string& url, const std::string& key) {
    // The name must follow '?' or '&', so a key is not found at the end of a longer name. It goes
    // into the pattern unescaped, so it must hold no regex characters. The value is returned as
    // written, without percent-decoding.
    std::smatch match;
    if (!std::regex_search(url, match, std::regex("[?&]" + key + "=([^&]*)"))) return "";
    return match[1];
}

// Replaces the value of the first match and leaves the rest alone, the old signature included,
// which is what makes the result a forgery. "/a?uid=7&exp=5" with uid "71" becomes
// "/a?uid=71&exp=5": the value starts at 7 and is 1 long. An address without the key comes back
// unchanged.
std::string withParameter(const std::string& url, const std::string& key, const std::string& value) {
    std::smatch match;
    if (!std::regex_search(url, match, std::regex("[?&]" + key + "=([^&]*)"))) return url;
    return url.substr(0, static_cast<size_t>(match.position(1))) + value +
           url.substr(static_cast<size_t>(match.position(1) + match.length(1)));
}

std::string pathOf(const std::string& url) {
    const size_t start = url.find('/', url.find("://") + 3);
    return url.substr(start, url.find('?') - start);
}

// Free episodes of the first hot drama, and the play address of one of them for a token ("" signed out).
class MediaFixture {
public:
    // Two calls lead to the episodes: the hot list gives the drama's unionKey, which getInfo takes
    // as dramaKey.
    explicit MediaFixture(const ApiClient& api) : api_(api) {
        const std::string key =
            api.get("/app-api/business/search/playlet/getHotList").body["data"][0]["unionKey"];
        videos_ =
            api.get("/app-api/business/play/playlet/getInfo", {{"dramaKey", key}}).body["data"]["videos"];
    }

    // A refused or missing answer becomes "", which callers can assert on. The index is not
    // checked against the number of episodes.
    std::string playUrl(int index, const std::string& token = "") const {
        const Answer answer = api_.get("/app-api/business/play/playlet/getPlayInfo",
                                       {{"videoKey", videos_[index]["videoKey"]}}, token);
        if (answer.body.is_null() || answer.body["code"] != 0) return "";
        return answer.body["data"]["playUrl"];
    }

private:
    // Only a reference, so the client must outlive the fixture.
    const ApiClient& api_;
    Json videos_;
};

// The server starts once for the suite with the default arguments, while googletest builds a new
// fixture, and so a new ApiClient, for each test.
class SignedMediaContract : public testing::Test {
protected:
    static void SetUpTestSuite() { server = new ServerProcess(); }
    static void TearDownTestSuite() { delete server; }

    static ServerProcess* server;
    // Dereferencing is valid here because SetUpTestSuite runs before the first fixture object is
    // built.
    ApiClient api{*server};
};
ServerProcess* SignedMediaContract::server = nullptr;

TEST_F(SignedMediaContract, AnAddressIsBoundToItsPathUserAndExpiryAndAnythingForgedIsRefused) {
    const MediaFixture media(api);
    const Json login = api.login(ApiClient::newMobile());
    // Two different episodes, one for a user and one signed out, so that the path of one can later
    // be tried with the signature of the other.
    const std::string mine = media.playUrl(0, login["accessToken"]);
    const std::string anonymous = media.playUrl(1);
    ASSERT_FALSE(mine.empty());
    ASSERT_FALSE(anonymous.empty());
    EXPECT_EQ(parameter(anonymous, "uid"), "0");
    const Json user = api.get("/app-api/user/member/get", {}, login["accessToken"]).body["data"];
    EXPECT_EQ(parameter(mine, "uid"), std::to_string(user["accountId"].get<int64_t>()));
    EXPECT_EQ(api.bare("GET", mine).status, 200);

    // Host and query of the user's address around the path of the anonymous one: both halves are
    // genuine, only their combination is not.
    const std::string otherPath =
        mine.substr(0, mine.find("/media/")) + pathOf(anonymous) + mine.substr(mine.find('?'));
    const long expires = std::stol(parameter(mine, "exp"));
    // Apart from the first two rows, each keeps the genuine signature and changes one thing it
    // should cover. A uid of 42 becomes 421, for instance, and "1e99" would pass for 1 if only its
    // leading digits were read.
    const struct {
        const char* what;
        std::string url;
    } forged[] = {
        {"no signature", mine.substr(0, mine.find('?'))},
        {"another signature", withParameter(mine, "sig", std::string(64, '0'))},
        {"another user", withParameter(mine, "uid", parameter(mine, "uid") + "1")},
        {"a later expiry", withParameter(mine, "exp", std::to_string(expires + 86400))},
        {"an expiry that is no number", withParameter(mine, "exp", "1e99")},
        {"another episode's path", otherPath},
    };
    for (const auto& [what, url] : forged) {
        const Answer answer = api.bare("GET", url);
        EXPECT_EQ(answer.status, 403) << what;
        EXPECT_EQ(answer.body["code"], 403) << what;
    }
    // Whoever holds a genuine address may play it until it expires: the media player sends no token.
    httplib::Client client("127.0.0.1", server->port());
    // The client already holds host and port, so only path and query are passed. The range covers
    // the first 100 bytes; an MP4 file begins with a four-byte box size followed by the type
    // "ftyp".
    const auto part = client.Get(mine.substr(mine.find("/media/")), {{"Range", "bytes=0-99"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body.substr(4, 4), "ftyp");
}

TEST_F(SignedMediaContract, TheSecretIsMadeOnFirstStartForTheServersUserAlone) {
    struct stat info {};
    ASSERT_EQ(stat((server->dataDir() + "/media-secret").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions: read and
    // write for the owner, nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
}

// One answer read from a socket: its head and its body (by Content-Length); "" when the socket closed first.
// `carry` holds what was read past it (the start of the next answer), for the next call.
std::string readAnswer(int sock, std::string& head, std::string& carry) {
    // Taking the leftover also empties it, so bytes already used cannot turn up again in a later
    // answer.
    std::string data = std::exchange(carry, std::string());
    char buffer[65536];
    size_t end = std::string::npos;
    // One recv may bring part of a head or several answers, so reading goes on until the blank
    // line that ends the head.
    while ((end = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t got = recv(sock, buffer, sizeof buffer, 0);
        // The receive time-out ends up here too, as -1, so a silent server gives "" and not a
        // hang.
        if (got <= 0) return "";
        data.append(buffer, static_cast<size_t>(got));
    }
    head = data.substr(0, end);
    std::smatch length;
    // Header names are case-insensitive. Without the header the size is 0, and whatever follows
    // the head goes to the carry.
    const size_t size =
        std::regex_search(head, length, std::regex("Content-Length: ([0-9]+)", std::regex::icase))
            ? std::stoul(length[1])
            : 0;
    std::string body = data.substr(end + 4);
    // If the connection ends early, the part received so far is returned.
    while (body.size() < size) {
        const ssize_t got = recv(sock, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        body.append(buffer, static_cast<size_t>(got));
    }
    // With a length of 10 and 25 bytes after the head, 10 are returned and 15 are carried over.
    if (body.size() > size) carry = body.substr(size);
    body.resize(std::min(body.size(), size));
    return body;
}

// A connection to the server, with a receive time-out.
int connectTo(int port) {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
    // Ten seconds; a recv that waits longer fails, so a stuck connection cannot hold up the test
    // run.
    timeval timeout{10, 0};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return sock;
}

// An empty connection value leaves that header out altogether. The last line break makes the blank
// line that ends the request.
std::string get(const std::string& path, const std::string& connection) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           (connection.empty() ? "" : "Connection: " + connection + "\r\n") + "\r\n";
}

TEST_F(SignedMediaContract, AConnectionAskedToBeKeptServesRequestAfterRequestInOrder) {
    const std::string media = MediaFixture(api).playUrl(0);
    const std::vector<std::string> paths = {"/app-api/business/search/playlet/getHotList",
                                            media.substr(media.find("/media/")), "/pictures/banners/1.jpg",
                                            "/app-api/business/home/theater/getBannerList"};
    // One after the other, as a client's connection pool sends them; then all at once, as a picture loader
    // pipelines them.
    for (const bool pipelined : {false, true}) {
        // Each round has its own connection, and all four answers of a round must arrive on it.
        const int sock = connectTo(server->port());
        ASSERT_GE(sock, 0);
        std::string batch;
        for (const std::string& path : paths) batch += get(path, "Keep-Alive");
        if (pipelined) {
            ASSERT_EQ(send(sock, batch.data(), batch.size(), MSG_NOSIGNAL), ssize_t(batch.size()));
        }
        // Lives as long as the connection: pipelined answers can arrive together, and the surplus
        // of one is the start of the next.
        std::string carry;
        for (const std::string& path : paths) {
            if (!pipelined) {
                const std::string request = get(path, "Keep-Alive");
                ASSERT_EQ(send(sock, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
            }
            std::string head;
            const std::string body = readAnswer(sock, head, carry);
            EXPECT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << path << (pipelined ? " (pipelined)" : "");
            EXPECT_EQ(body.empty(), false) << path;
        }
        close(sock);
    }
    // Unasked, the connection ends with the answer, as clients that read up to its end expect.
    const int sock = connectTo(server->port());
    const std::string request = get(paths[0], "");
    ASSERT_EQ(send(sock, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
    std::string head;
    std::string carry;
    EXPECT_FALSE(readAnswer(sock, head, carry).empty());
    char rest;
    // 0 means the server closed its side in order. A connection left open would run into the
    // time-out and give -1, failing the check.
    EXPECT_EQ(recv(sock, &rest, 1, 0), 0);
    close(sock);
}

TEST(MediaExpiryContract, AnExpiredAddressIsRefusedAndAFreshOneIsHandedOut) {
    // A server of its own, since a lifetime of one second would spoil the addresses of other
    // tests.
    ServerProcess server({"--media-ttl", "1"});
    ApiClient api(server);
    const MediaFixture media(api);
    const std::string first = media.playUrl(0);
    ASSERT_EQ(api.bare("GET", first).status, 200);
    // More than a full second past the lifetime, so rounding to whole seconds cannot keep the
    // address valid.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(api.bare("GET", first).status, 403);
    const std::string fresh = media.playUrl(0);
    EXPECT_NE(fresh, first);
    EXPECT_EQ(api.bare("GET", fresh).status, 200);
}

// ffprobe, allowed the protocols the client's player is allowed, on an address: the duration it reads,
// or nothing when it cannot open it.
std::optional<double> probeDuration(const std::string& url) {
    // The single quotes keep the shell from splitting the command at each '&' of the address. The
    // output format leaves the bare number on its line.
    const std::string command =
        "ffprobe -v error -protocol_whitelist http,https,tls,tcp,crypto,data -show_entries format=duration "
        "-of default=noprint_wrappers=1:nokey=1 '" +
        url + "' 2>/dev/null";
    FILE* output = popen(command.c_str(), "r");
    if (!output) return std::nullopt;
    char line[128] = {};
    // The line is read before pclose, which waits for ffprobe and yields its exit status. Both
    // must be good for the number to count.
    const bool read = fgets(line, sizeof line, output) != nullptr;
    const int status = pclose(output);
    if (!read || status != 0) return std::nullopt;
    return std::atof(line);
}

// Splits at line feeds only; a final one adds no empty line.
std::vector<std::string> playlistLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream input(text);
    for (std::string line; std::getline(input, line);) lines.push_back(line);
    return lines;
}

// These arguments replace the default "--dev" rather than adding to it. The clip length is set
// here so that the tests can check segment count and duration against it.
class HlsContract : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new ServerProcess({"--media", "hls", "--hls-encrypt", "--clip-seconds", "5"});
    }
    static void TearDownTestSuite() { delete server; }

    static ServerProcess* server;
    ApiClient api{*server};
};
ServerProcess* HlsContract::server = nullptr;

TEST_F(HlsContract, AnEncryptedStreamOfShortSegmentsWhoseEveryAddressIsSigned) {
    const MediaFixture media(api);
    const std::string url = media.playUrl(0);
    ASSERT_TRUE(std::regex_search(url, std::regex("/media/[0-9a-f]+/index\\.m3u8\\?uid=0&exp=[0-9]+&sig=")))
        << url;
    const Answer playlist = api.bare("GET", url);
    ASSERT_EQ(playlist.status, 200);
    EXPECT_EQ(playlist.text.rfind("#EXTM3U", 0), 0u);

    // The playlist names its segments and key relative to its own folder, so this prefix turns
    // them into full addresses.
    const std::string folder = url.substr(0, url.find("index.m3u8"));
    std::vector<std::string> segments;
    std::string key;
    std::smatch match;
    for (const std::string& line : playlistLines(playlist.text)) {
        if (std::regex_search(line, match, std::regex("#EXT-X-KEY:METHOD=AES-128,URI=\"([^\"]+)\"")))
            key = match[1];
        if (!line.empty() && line[0] != '#') segments.push_back(line);
        // The number starts after the 8 characters of the tag, and atof stops at the comma behind
        // it: "#EXTINF:2.000," gives 2.
        if (line.rfind("#EXTINF:", 0) == 0) {
            EXPECT_LE(std::atof(line.c_str() + 8), 2.1) << line;
        }
    }
    // Five seconds in pieces of at most 2.1 need at least three.
    ASSERT_GE(segments.size(), 3u);
    ASSERT_FALSE(key.empty()) << playlist.text;
    for (const std::string& part : segments) {
        EXPECT_EQ(parameter(part, "exp"), parameter(url, "exp")) << part;
        const Answer segment = api.bare("GET", folder + part);
        EXPECT_EQ(segment.status, 200) << part;
        // Encrypted: the transport stream's sync byte no longer starts every 188-byte packet (a cipher
        // byte is 'G' one time in 256).
        const std::size_t packets = segment.text.size() / 188;
        // Counts packet starts that hold 'G'. In a clear stream all of them would; here fewer than
        // half may, so with 2 packets not even one.
        std::size_t synced = 0;
        for (std::size_t i = 0; i < packets; ++i) synced += segment.text[i * 188] == 'G';
        EXPECT_GE(packets, 2u) << part;
        EXPECT_LT(synced * 2, packets) << part;
        EXPECT_EQ(api.bare("GET", folder + part.substr(0, part.find('?'))).status, 403) << part;
    }
    // AES-128 takes a key of 16 bytes.
    EXPECT_EQ(api.bare("GET", folder + key).text.size(), 16u);
    EXPECT_EQ(api.bare("GET", folder + "key").status, 403);
    EXPECT_EQ(api.bare("GET", folder + withParameter(key, "sig", parameter(segments[0], "sig"))).status, 403)
        << "one part's signature opens no other";

    // Plays the stream as a client would: ffprobe gets only the signed playlist address and must
    // find its way from there.
    const auto duration = probeDuration(url);
    ASSERT_TRUE(duration);
    EXPECT_NEAR(*duration, 5.0, 0.2);
    EXPECT_FALSE(probeDuration(url.substr(0, url.find('?'))));
}

TEST(MediaOptions, BadMediaOptionsStopTheServerWithAMessage) {
    for (const std::string bad : {"--media mp3", "--media HLS", "--media", "--hls-encrypt",
                                  "--media mp4 --hls-encrypt", "--media-ttl 0", "--media-ttl x"}) {
        // The options reach the shell unquoted, so "--media-ttl 0" arrives as two arguments.
        const int status = std::system(
            (std::string(TLG_SERVER_BINARY) + " --data-dir /nonexistent/never " + bad + " >/dev/null 2>&1")
                .c_str());
        // The exit code means something only after a normal exit; death by a signal becomes -1 and
        // cannot pass for the expected 2.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << bad;
    }
}

TEST(PlainHlsContract, WithoutEncryptionTheSegmentsAreClearAndThePlaylistNamesNoKey) {
    ServerProcess server({"--media", "hls"});
    ApiClient api(server);
    const std::string url = MediaFixture(api).playUrl(0);
    const Answer playlist = api.bare("GET", url);
    ASSERT_EQ(playlist.status, 200);
    EXPECT_EQ(playlist.text.find("#EXT-X-KEY"), std::string::npos);
    const std::string folder = url.substr(0, url.find("index.m3u8"));
    for (const std::string& line : playlistLines(playlist.text)) {
        if (!line.empty() && line[0] != '#') {
            // An unencrypted transport stream starts with its sync byte 'G'.
            EXPECT_EQ(api.bare("GET", folder + line).text[0], 'G') << line;
        }
    }
    const auto duration = probeDuration(url);
    ASSERT_TRUE(duration);
    EXPECT_NEAR(*duration, 4.0, 0.2);
}

}  // namespace
