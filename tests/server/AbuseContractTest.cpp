// The server under abuse by anonymous clients on loopback: floods of bodies and headers, slow and idle
// connections, storage floods and range floods. Each case prints one "FIGURE" line (time, the server's
// memory, storage growth, answer sizes) for the notes; only the outcomes are asserted, never the figures.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ApiClient.h"
#include "ServerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A connection from a chosen loopback address: 127.0.0.0/8 gives a test as many "machines" as it needs.
int connectFrom(const std::string& source, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool readable(int fd, int timeoutMs) {
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, timeoutMs) > 0;
}

// Everything the server sends until it closes, or until timeoutMs pass without a byte.
std::string readAll(int fd, int timeoutMs = 5000) {
    std::string answer;
    char chunk[64 * 1024];
    while (readable(fd, timeoutMs)) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        answer.append(chunk, static_cast<size_t>(got));
    }
    return answer;
}

int statusOf(const std::string& answer) {
    if (answer.rfind("HTTP/1.1 ", 0) != 0) return 0;
    return std::atoi(answer.c_str() + 9);
}

std::string get(const std::string& path, const std::string& extraHeaders = "") {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

// The server's memory from /proc: the resident size, and the peak since the last reset.
class ServerMemory {
public:
    explicit ServerMemory(pid_t pid) : pid_(pid) {
        std::ofstream("/proc/" + std::to_string(pid_) + "/clear_refs") << "5";
        baseKiB_ = field("VmRSS:");
    }
    long peakGrowthMiB() const { return (field("VmHWM:") - baseKiB_) / 1024; }
    long residentMiB() const { return field("VmRSS:") / 1024; }

private:
    long field(const std::string& name) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + name.size());
        }
        return 0;
    }
    pid_t pid_;
    long baseKiB_ = 0;
};

uintmax_t folderBytes(const std::string& folder) {
    uintmax_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) total += entry.file_size();
    }
    return total;
}

std::string tenths(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms);
    return text;
}

void figure(const std::string& line) {
    std::printf("FIGURE %s (%u cores, shared)\n", line.c_str(), std::thread::hardware_concurrency());
    std::fflush(stdout);
}

class AbuseServer : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // A thousand connections and more: the soft limit on descriptors is often 1024.
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
};

// Sends `head`, then up to `bodyBytes` in 64 KiB pieces until the server answers or stops reading;
// returns the answer and what was sent.
struct Flood {
    std::string answer;
    size_t sent = 0;
    double ms = 0;
};
Flood flood(int port, const std::string& head, size_t bodyBytes, bool chunked) {
    Flood result;
    const auto start = Clock::now();
    const int fd = connectFrom("127.0.0.1", port);
    ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    const std::string piece(64 * 1024, 'x');
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    const std::string chunk = chunked ? size + piece + "\r\n" : piece;
    while (result.sent < bodyBytes && !readable(fd, 0)) {
        const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (n <= 0) break;
        result.sent += static_cast<size_t>(n);
    }
    result.answer = readAll(fd);
    result.ms = msSince(start);
    ::close(fd);
    return result;
}

TEST_F(AbuseServer, BodyAndHeaderFloodsAreRefusedBeforeTheyAreRead) {
    ServerProcess server;
    ApiClient api(server);
    const size_t flood512MiB = 512u * 1024 * 1024;
    const std::string tracking = "/app-api/report/data/tracking-single";
    const std::string json = "Host: 127.0.0.1\r\nContent-Type: application/json\r\n";
    std::string headerLines;
    for (int i = 0; headerLines.size() < 8u * 1024 * 1024; ++i)
        headerLines += "X-Filler-" + std::to_string(i) + ": " + std::string(1000, 'h') + "\r\n";
    struct Case {
        const char* name;
        std::string head;
        size_t bodyBytes;
        bool chunked;
        int status;
    };
    const Case cases[] = {
        {"chunked 512 MiB to tracking",
         "POST " + tracking + " HTTP/1.1\r\n" + json + "Transfer-Encoding: chunked\r\n\r\n", flood512MiB,
         true, 411},
        {"chunked 512 MiB to a pay confirmation",
         "POST /pay/" + std::string(64, 'a') +
             "/confirm HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n",
         flood512MiB, true, 411},
        {"chunked 1 MiB, that line ending in LF alone",
         "POST " + tracking + " HTTP/1.1\r\n" + json + "Transfer-Encoding: chunked\n\r\n", 1024 * 1024, true,
         411},
        {"declared 512 MiB",
         "POST " + tracking + " HTTP/1.1\r\n" + json + "Content-Length: 536870912\r\n\r\n", flood512MiB,
         false, 413},
        {"8 MiB of header lines", "GET /avatar.webp HTTP/1.1\r\n" + headerLines + "\r\n", 0, false, 431},
        {"a body without a length", "POST " + tracking + " HTTP/1.1\r\n" + json + "\r\n{\"type\":1}", 0,
         false, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerMemory memory(server.pid());
        const Flood result = flood(server.port(), c.head, c.bodyBytes, c.chunked);
        EXPECT_EQ(statusOf(result.answer), c.status) << result.answer.substr(0, 200);
        figure(std::string(c.name) + ": answered " + std::to_string(statusOf(result.answer)) + " after " +
               tenths(result.ms) + " ms, " + std::to_string(result.sent / 1024) +
               " KiB of body sent, server peak +" + std::to_string(memory.peakGrowthMiB()) + " MiB");
    }

    // Four at once, as the review did.
    const ServerMemory memory(server.pid());
    const auto start = Clock::now();
    std::vector<std::thread> floods;
    std::atomic<int> refused = 0;
    for (int i = 0; i < 4; ++i) {
        floods.emplace_back([&] {
            const Flood result = flood(server.port(), cases[0].head, flood512MiB, true);
            if (statusOf(result.answer) == 411) ++refused;
        });
    }
    for (auto& thread : floods) thread.join();
    EXPECT_EQ(refused, 4);
    figure("four chunked 512 MiB floods at once: refused in " + tenths(msSince(start)) +
           " ms, server peak +" + std::to_string(memory.peakGrowthMiB()) + " MiB");
    EXPECT_EQ(api.get("/app-api/business/home/baseColumn/getList").body["code"], 0);
}

TEST_F(AbuseServer, SlowAndIdleClientsCostAConnectionEachNotAWorker) {
    ServerProcess server;
    const std::string request = get("/app-api/business/home/baseColumn/getList");
    const auto latencies = [&](int count) {
        std::vector<double> ms;
        for (int i = 0; i < count; ++i) {
            const auto start = Clock::now();
            const int fd = connectFrom("127.0.0.1", server.port());
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            const int status = statusOf(readAll(fd));
            ::close(fd);
            EXPECT_EQ(status, 200);
            ms.push_back(msSince(start));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::sort(ms.begin(), ms.end());
        return tenths(ms[ms.size() / 2]) + " ms median, " + tenths(ms.back()) + " ms worst";
    };
    const std::string quiet = latencies(20);

    // A thousand idle connections from ten addresses, and forty that send a header line every 2 s.
    const ServerMemory memory(server.pid());
    std::vector<int> idle;
    for (int i = 0; i < 1000; ++i)
        idle.push_back(connectFrom("127.0.1." + std::to_string(1 + i / 100), server.port()));
    std::vector<int> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(connectFrom("127.0.2.1", server.port()));
        ::send(slow.back(), "GET /avatar.webp HTTP/1.1\r\n", 27, MSG_NOSIGNAL);
    }
    const auto heldSince = Clock::now();
    std::atomic<bool> sending = true;
    std::thread trickle([&] {
        // Stops by itself: after 14 s, or once the server has cut every slow connection.
        for (int round = 0; sending && round < 7; ++round) {
            for (int fd : slow) ::send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::seconds(2));
        }
    });
    const std::string held = latencies(30);
    const long heldMiB = memory.peakGrowthMiB();

    // The head deadline cuts the slow ones, with an answer; the idle ones are closed.
    int timedOut = 0;
    for (int fd : slow) {
        if (statusOf(readAll(fd, 15000)) == 408) ++timedOut;
    }
    const double cutAfter = msSince(heldSince);
    sending = false;
    trickle.join();
    EXPECT_EQ(timedOut, 40);
    int closedIdle = 0;
    for (int fd : idle) {
        if (fd >= 0 && readable(fd, 5000) && readAll(fd, 100).empty()) ++closedIdle;
    }
    EXPECT_EQ(closedIdle, 1000);
    for (int fd : idle) ::close(fd);
    for (int fd : slow) ::close(fd);
    figure("normal requests alone: " + quiet + "; with 1000 idle and 40 slow connections held: " + held +
           ", server peak +" + std::to_string(heldMiB) + " MiB; slow heads cut with 408 after " +
           std::to_string(static_cast<int>(cutAfter)) + " ms");

    // One address gets a bounded number of connections; the rest are closed at once.
    std::vector<int> many;
    for (int i = 0; i < 200; ++i) many.push_back(connectFrom("127.0.3.1", server.port()));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int closedAtOnce = 0;
    for (int fd : many) {
        if (readable(fd, 0) && readAll(fd, 100).empty()) ++closedAtOnce;
    }
    for (int fd : many) ::close(fd);
    EXPECT_EQ(closedAtOnce, 200 - 128);
}

TEST_F(AbuseServer, SilentConnectionsBeyondTheWholeCapMakeRoomForNewOnes) {
    constexpr int silentCount = 8192 + 400;
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < silentCount + 1000) GTEST_SKIP() << "needs " << silentCount + 1000 << " descriptors";
    ServerProcess server;
    const ServerMemory memory(server.pid());
    // From 70 addresses, each under its own cap: together more than the server holds.
    std::vector<int> silent;
    for (int i = 0; i < silentCount; ++i)
        silent.push_back(connectFrom("127.0.5." + std::to_string(1 + i % 70), server.port()));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string request = get("/app-api/business/home/baseColumn/getList");
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
        const auto start = Clock::now();
        const int fd = connectFrom("127.0.0.1", server.port());
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        EXPECT_EQ(statusOf(readAll(fd)), 200);
        ::close(fd);
        ms.push_back(msSince(start));
    }
    std::sort(ms.begin(), ms.end());
    int evicted = 0;
    for (int fd : silent) {
        if (fd >= 0 && readable(fd, 0) && readAll(fd, 100).empty()) ++evicted;
        ::close(fd);
    }
    EXPECT_GE(evicted, silentCount - 8192);
    figure(std::to_string(silentCount) + " silent connections from 70 addresses: " + std::to_string(evicted) +
           " of the oldest closed to make room; normal requests " + tenths(ms[ms.size() / 2]) +
           " ms median, " + tenths(ms.back()) + " ms worst; server peak +" +
           std::to_string(memory.peakGrowthMiB()) + " MiB");
}

TEST_F(AbuseServer, TrackingFloodsGrowStorageByABoundedAmount) {
    ServerProcess server;
    const std::string path = "/app-api/report/data/tracking-single";
    const std::string database = server.dataDir() + "/tangliguo.db";
    const auto storage = [&] {
        uintmax_t bytes = 0;
        for (const char* suffix : {"", "-wal"}) {
            std::error_code ignored;
            const auto size = std::filesystem::file_size(database + suffix, ignored);
            if (!ignored) bytes += size;
        }
        return bytes;
    };
    const auto report = [&](const std::string& source, size_t bytes) {
        const std::string body =
            R"({"type":17,"name":"FLOOD","content":")" + std::string(bytes - 40, 'c') + "\"}";
        const int fd = connectFrom(source, server.port());
        const std::string request = "POST " + path +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json" +
                                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        const std::string answer = readAll(fd);
        ::close(fd);
        return answer.find(R"("code":0)") != std::string::npos;
    };

    // One address, as fast as it can, with reports of the largest size taken.
    const uintmax_t before = storage();
    const auto start = Clock::now();
    int stored = 0;
    for (int i = 0; i < 600; ++i) stored += report("127.0.0.2", 8 * 1024 - 100);
    const double seconds = msSince(start) / 1000;
    EXPECT_EQ(stored, 120) << "a minute's share";
    EXPECT_FALSE(report("127.0.0.3", 9 * 1024)) << "larger than a report";
    figure("tracking flood from one address: 600 reports in " +
           std::to_string(static_cast<int>(seconds * 1000)) + " ms, 120 stored, storage +" +
           std::to_string((storage() - before) / 1024) + " KiB, which is the most a minute can add");

    // Many addresses: the table keeps the latest reports only.
    const auto distributedStart = Clock::now();
    std::vector<std::thread> senders;
    for (int t = 0; t < 8; ++t) {
        senders.emplace_back([&, t] {
            for (int a = t; a < 180; a += 8) {
                const std::string source = "127.0.4." + std::to_string(a + 1);
                for (int i = 0; i < 120; ++i) report(source, 200);
            }
        });
    }
    for (auto& sender : senders) sender.join();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM tracking", -1, &count, nullptr);
    sqlite3_step(count);
    const int rows = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    EXPECT_EQ(rows, 20000);
    figure("tracking flood from 180 addresses: 21600 reports in " +
           std::to_string(static_cast<int>(msSince(distributedStart))) + " ms, the table holds " +
           std::to_string(rows) + " rows, storage " + std::to_string(storage() / (1024 * 1024)) + " MiB");
}

TEST_F(AbuseServer, UploadFloodsAreBoundedPerUser) {
    ServerProcess server;
    ApiClient api(server);
    const std::string token = api.login(ApiClient::newMobile())["accessToken"];
    // Noise does not compress: a picture of about 4 MB, near the upload limit.
    QImage noise(1150, 1150, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = QRandomGenerator::global()->generate() | 0xff000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    const std::string picture = bytes.toStdString();
    const std::string uploads = server.dataDir() + "/uploads";
    const uintmax_t before = folderBytes(uploads);

    const auto start = Clock::now();
    int accepted = 0;
    int limited = 0;
    for (int i = 0; i < 30; ++i) {
        const Json code = api.upload(picture, "noise.png", token).body["code"];
        if (code == 0) ++accepted;
        if (code == 429) ++limited;
    }
    const double seconds = msSince(start) / 1000;
    EXPECT_EQ(accepted, 20);
    EXPECT_EQ(limited, 10);
    const auto files = std::distance(std::filesystem::directory_iterator(uploads), {});
    EXPECT_EQ(files, 1) << "no avatar in use: the latest upload only";
    figure("upload flood of one user: 30 pictures of " + std::to_string(picture.size() / 1024) + " KiB in " +
           std::to_string(static_cast<int>(seconds * 1000)) + " ms, 20 taken, " + std::to_string(files) +
           " files kept, storage +" + std::to_string((folderBytes(uploads) - before) / 1024) + " KiB");

    // Fresh accounts from the same address share that address's allowance.
    int fromAddress = accepted;
    for (int account = 0; account < 3; ++account) {
        const std::string other = api.login(ApiClient::newMobile())["accessToken"];
        for (int i = 0; i < 20; ++i)
            fromAddress += api.upload(ApiClient::pictureBytes(4, 4, "PNG"), "p.png", other).body["code"] == 0;
    }
    EXPECT_EQ(fromAddress, 60);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(uploads), {}), 3) << "one file per account";

    // A lossy picture under the limit that would be stored losslessly far above it.
    if (QImageWriter::supportedImageFormats().contains("webp")) {
        QByteArray webp;
        QBuffer out(&webp);
        out.open(QIODevice::WriteOnly);
        noise.scaled(3000, 3000).save(&out, "WEBP", 5);
        ASSERT_LT(webp.size(), 5 * 1024 * 1024);
        ServerProcess fresh;
        ApiClient freshApi(fresh);
        const std::string freshToken = freshApi.login(ApiClient::newMobile())["accessToken"];
        const Json refused = freshApi.upload(webp.toStdString(), "small.webp", freshToken).body;
        EXPECT_EQ(refused["code"], 4001);
        EXPECT_EQ(refused["msg"], "图片不能超过5MB");
    }
}

TEST_F(AbuseServer, ManyRangesAreAnsweredWithTheFileOnce) {
    ServerProcess server;
    ApiClient api(server);
    const std::string cover =
        api.get("/app-api/business/search/playlet/getHotList").body["data"][0]["coverImg"].get<std::string>();
    const std::string path = cover.substr(cover.find('/', cover.find("//") + 2));
    const auto ask = [&](const std::string& range) {
        const int fd = connectFrom("127.0.0.1", server.port());
        const std::string request = get(path, range.empty() ? "" : "Range: bytes=" + range + "\r\n");
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        const std::string answer = readAll(fd);
        ::close(fd);
        return answer;
    };
    const std::string whole = ask("");
    const size_t fileBytes = whole.size() - whole.find("\r\n\r\n") - 4;
    std::string many = "0-";
    for (int i = 1; i < 500; ++i) many += ",0-";
    std::string overlapping = "0-99";
    for (int i = 1; i < 700; ++i) overlapping += "," + std::to_string(i) + "-" + std::to_string(i + 99);
    struct Case {
        const char* name;
        std::string range;
        int status;
        size_t bodyBytes;
    };
    const Case cases[] = {
        {"500 whole ranges", many, 200, fileBytes},
        {"700 overlapping ranges", overlapping, 200, fileBytes},
        {"one range", "10-19", 206, 10},
    };
    for (const Case& c : cases) {
        const std::string answer = ask(c.range);
        const size_t body = answer.size() - answer.find("\r\n\r\n") - 4;
        EXPECT_EQ(statusOf(answer), c.status) << c.name;
        EXPECT_EQ(body, c.bodyBytes) << c.name;
        figure(std::string(c.name) + " of a " + std::to_string(fileBytes) + " byte cover: answer of " +
               std::to_string(answer.size()) + " bytes");
    }
}

}  // namespace
