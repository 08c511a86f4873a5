#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RequestLimits.h"

// Listens and reads each request head, and a small body, before a worker is spent on it: a slow or idle
// client costs one connection here, not a worker. The listening library (cpp-httplib 0.11) gives every
// connection a worker from its accept on and has no deadline for a whole head, so this front accepts in
// its place. Connections are capped per remote address and in all (at the cap, the one waiting longest for
// its head makes room); a head must be complete within headDeadline.
class ConnectionFront {
public:
    static constexpr size_t maxPerAddress = 128;
    static constexpr size_t maxConnections = 8192;
    static constexpr std::chrono::milliseconds headDeadline{10000};
    // Bodies up to this (every JSON request) are read here as well; larger ones (uploads) by the worker.
    static constexpr size_t prefetchBodyBytes = 64 * 1024;

    class Tally;

    // A connection whose head has arrived. Its end (destruction) closes it and frees its place.
    struct Accepted {
        Accepted(int fd, std::string address, int port, std::string received, size_t bodyLeft,
                 std::shared_ptr<Tally> tally);
        ~Accepted();
        Accepted(const Accepted&) = delete;
        Accepted& operator=(const Accepted&) = delete;

        const int fd;
        const std::string address;
        const int port;
        std::string received;  // the head as the library is to read it, then the body read so far
        size_t bodyLeft;       // body bytes still on the socket
        // Asked by the client ("Connection: keep-alive") and read whole here: the connection may wait for
        // another request after this one's answer, starting with what followed it (pipelined).
        bool mayKeep = false;
        std::string following;
        bool kept = false;  // handed back to the front, which closes it in its time

    private:
        std::shared_ptr<Tally> tally_;
    };
    using Handler = std::function<void(std::shared_ptr<Accepted>)>;

    ConnectionFront();
    ~ConnectionFront();

    // The bound port (the chosen one when port is 0), or -1.
    int bind(const std::string& host, int port);
    // Accepts and hands over complete heads until stop(); false when waiting for connections failed.
    bool run(const Handler& handler);
    // A connection whose request was answered waits again for a head, with what followed that request.
    // Safe from any thread.
    void resume(const std::shared_ptr<Accepted>& connection);
    void stop();
    bool isRunning() const { return running_; }
    int listeningSocket() const { return listenFd_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        std::string address;
        int port = 0;
        std::string buffer;
        Clock::time_point deadline;
        std::optional<RequestLimits::Head> head;
        bool draining = false;  // answered and half-closed: what still comes is read and dropped
        size_t drained = 0;
    };
    using PendingMap = std::map<int, Pending>;

    void accept_();
    void read_(PendingMap::iterator it, const Handler& handler);
    void advance_(PendingMap::iterator it, const Handler& handler);
    void refuse_(Pending& pending, int fd, int status, const std::string& message);
    void drop_(PendingMap::iterator it);
    // Closes the connection that has waited longest for its head; false when every one is with a worker.
    bool evictOldest_();
    void expire_();
    void takeResumed_(const Handler& handler);

    int listenFd_ = -1;
    int wakeFd_ = -1;
    int epollFd_ = -1;
    size_t connectionCap_ = maxConnections;
    std::optional<Clock::time_point> acceptPausedUntil_;
    std::shared_ptr<Tally> tally_;
    PendingMap pending_;
    std::mutex resumedMutex_;
    std::vector<std::pair<int, Pending>> resumed_;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> running_ = false;
};
