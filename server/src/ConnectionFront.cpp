/*
 * Accepts TCP connections on one epoll loop and passes each to the handler once its request head,
 * and a small body, has arrived. The thread in run() owns pending_, where a socket goes from
 * accept_() through read_() and advance_() to an Accepted, or is answered and drained by
 * refuse_(). A worker that has answered may give the socket back through resume(), which queues it
 * in resumed_ under a lock and wakes the loop. Each connection's place in the shared tally moves
 * with it until drop_() or the end of its Accepted releases it. bind() must succeed before run().
 */
#include "ConnectionFront.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <mutex>

#include "ErrorCodes.h"
#include "Reply.h"

namespace {

// What a refused client may still send after its answer, and for how long, before the socket closes; closing
// with unread bytes would reset the connection and lose the answer.
constexpr size_t maxDrainBytes = 1024 * 1024;
constexpr auto drainTime = std::chrono::seconds(1);
// When descriptors run out, accepting pauses this long instead of spinning on the waiting connection.
constexpr auto acceptPause = std::chrono::milliseconds(100);
// Also the timeout of epoll_wait(), so that deadlines and the end of an accept pause are noticed
// without any traffic.
constexpr auto sweepInterval = std::chrono::milliseconds(100);
// Descriptors kept for the database, clips, pictures and the workers' own files.
constexpr rlim_t reservedDescriptors = 256;

const char* reason(int status) {
    switch (status) {
        case 408:
            return "Request Timeout";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Bad Request";
    }
}

void addressOf(const sockaddr_storage& from, std::string& address, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (from.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(from);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(from);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    address = text;
}

// A server keeps many connections open: the soft descriptor limit (often 1024) goes up to the hard one.
rlim_t raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit.rlim_cur;
}

// Clients that reuse connections say so (HTTP/1.1 would allow it unsaid, but clients that read answers up to
// the end of the connection rely on it ending).
bool asksToKeep(const std::string& head) {
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const size_t name = lower.find("\r\nconnection:");
    if (name == std::string::npos) return false;
    const size_t end = lower.find("\r\n", name + 2);
    return lower.substr(name, end - name).find("keep-alive") != std::string::npos;
}

}  // namespace

// Counts open connections per address and in total. It has its own mutex because places are taken
// on the loop's thread but may be released on a worker's, and it is held by shared_ptr so that an
// Accepted can outlive the front.
class ConnectionFront::Tally {
public:
    enum class Outcome { Taken, AddressFull, AllFull };

    Outcome take(const std::string& address, size_t cap) {
        std::lock_guard lock(mutex_);
        size_t& count = perAddress_[address];
        // The address's own limit is tested first, so an address already at 128 gets AddressFull
        // even when the total is full too, and accept_() then evicts nobody for it.
        const Outcome outcome = count >= maxPerAddress ? Outcome::AddressFull
                                : total_ >= cap        ? Outcome::AllFull
                                                       : Outcome::Taken;
        if (outcome != Outcome::Taken) {
            // The lookup above created an entry for a new address; without this, refused addresses
            // would pile up in the map.
            if (count == 0) perAddress_.erase(address);
            return outcome;
        }
        ++count;
        ++total_;
        return outcome;
    }
    void release(const std::string& address) {
        std::lock_guard lock(mutex_);
        auto found = perAddress_.find(address);
        if (found == perAddress_.end()) return;
        if (--found->second == 0) perAddress_.erase(found);
        --total_;
    }

private:
    std::mutex mutex_;
    std::map<std::string, size_t> perAddress_;
    size_t total_ = 0;
};

ConnectionFront::Accepted::Accepted(int fd, std::string address, int port, std::string received,
                                    size_t bodyLeft, std::shared_ptr<Tally> tally)
    : fd(fd),
      address(std::move(address)),
      port(port),
      received(std::move(received)),
      bodyLeft(bodyLeft),
      tally_(std::move(tally)) {}

// Runs on the thread that drops the last reference. After resume() the socket and its place belong
// to the front again, so nothing may be closed or released here.
ConnectionFront::Accepted::~Accepted() {
    if (kept) return;
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    tally_->release(address);
}

ConnectionFront::ConnectionFront() : tally_(std::make_shared<Tally>()) {}

ConnectionFront::~ConnectionFront() {
    for (auto& [fd, pending] : pending_) ::close(fd);
    for (auto& [fd, pending] : resumed_) ::close(fd);
    for (int fd : {listenFd_, wakeFd_, epollFd_}) {
        if (fd >= 0) ::close(fd);
    }
}

int ConnectionFront::bind(const std::string& host, int port) {
    const rlim_t descriptors = raiseDescriptorLimit();
    // Leaves 256 descriptors for other uses, or half when the limit is 512 or less: 1024 gives 768
    // connections, 400 gives 200, and 65536 is held at maxConnections, 8192.
    connectionCap_ = std::min<size_t>(maxConnections, descriptors > 2 * reservedDescriptors
                                                          ? descriptors - reservedDescriptors
                                                          : descriptors / 2);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    for (addrinfo* candidate = found; candidate && listenFd_ < 0; candidate = candidate->ai_next) {
        const int fd = ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                candidate->ai_protocol);
        if (fd < 0) continue;
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, candidate->ai_addr, candidate->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
            listenFd_ = fd;
        } else {
            ::close(fd);
        }
    }
    freeaddrinfo(found);
    if (listenFd_ < 0) return -1;
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &length);
    std::string address;
    int boundPort = -1;
    addressOf(bound, address, boundPort);
    return boundPort;
}

bool ConnectionFront::run(const Handler& handler) {
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (listenFd_ < 0 || epollFd_ < 0 || wakeFd_ < 0) return false;
    for (int fd : {listenFd_, wakeFd_}) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event);
    }
    running_ = true;
    bool failed = false;
    auto lastSweep = Clock::now();
    epoll_event events[256];
    while (!stopping_) {
        // accept_() takes the listening socket out of epoll when descriptors run out. Once it is
        // back, connections still queued are reported at once, since epoll is level-triggered
        // here.
        if (acceptPausedUntil_ && Clock::now() >= *acceptPausedUntil_) {
            acceptPausedUntil_.reset();
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.fd = listenFd_;
            epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event);
        }
        const int count = epoll_wait(epollFd_, events, 256, static_cast<int>(sweepInterval.count()));
        if (count < 0 && errno != EINTR) {
            failed = true;
            break;
        }
        for (int i = 0; i < count; ++i) {
            const int fd = events[i].data.fd;
            if (fd == wakeFd_) {
                uint64_t woken = 0;
                // Reading resets the eventfd's counter; left unread, it would end every later wait
                // at once.
                [[maybe_unused]] auto read = ::read(wakeFd_, &woken, sizeof woken);
                takeResumed_(handler);
                continue;
            }
            if (fd == listenFd_) {
                accept_();
                continue;
            }
            // An earlier event in the same batch may have evicted this connection, so its
            // descriptor can be missing. If the number was already reused, the new socket is
            // non-blocking and read_() returns on EAGAIN.
            auto found = pending_.find(fd);
            if (found != pending_.end()) read_(found, handler);
        }
        if (Clock::now() - lastSweep >= sweepInterval) {
            expire_();
            lastSweep = Clock::now();
        }
    }
    while (!pending_.empty()) drop_(pending_.begin());
    running_ = false;
    return !failed;
}

// The flag is set before the wake-up so that the loop sees it when the wait returns. It is not
// cleared again, so a later run() ends at once.
void ConnectionFront::stop() {
    stopping_ = true;
    const uint64_t one = 1;
    if (wakeFd_ >= 0) [[maybe_unused]]
        auto written = ::write(wakeFd_, &one, sizeof one);
}

// The descriptor and any pipelined bytes move into a new Pending with a fresh 10 seconds, which
// also limits how long an idle kept connection stays open. It is queued in resumed_ because
// pending_ has no lock and belongs to the loop's thread.
void ConnectionFront::resume(const std::shared_ptr<Accepted>& connection) {
    Pending pending;
    pending.address = connection->address;
    pending.port = connection->port;
    pending.buffer = connection->following;
    pending.deadline = Clock::now() + headDeadline;
    // Its place in the tally goes with it.
    connection->kept = true;
    {
        std::lock_guard lock(resumedMutex_);
        resumed_.emplace_back(connection->fd, std::move(pending));
    }
    const uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
}

void ConnectionFront::takeResumed_(const Handler& handler) {
    std::vector<std::pair<int, Pending>> taken;
    {
        // The swap keeps the lock short and frees it before the handler runs, which would
        // otherwise deadlock if it called resume() on this thread.
        std::lock_guard lock(resumedMutex_);
        taken.swap(resumed_);
    }
    for (auto& [fd, pending] : taken) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event);
        auto it = pending_.emplace(fd, std::move(pending)).first;
        // These bytes have already left the socket, so epoll would not report them, and a complete
        // pipelined request would wait until its deadline.
        if (!it->second.buffer.empty()) advance_(it, handler);
    }
}

void ConnectionFront::accept_() {
    for (;;) {
        sockaddr_storage from{};
        socklen_t length = sizeof from;
        const int fd =
            accept4(listenFd_, reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
                acceptPausedUntil_ = Clock::now() + acceptPause;
            }
            return;
        }
        Pending pending;
        addressOf(from, pending.address, pending.port);
        auto taken = tally_->take(pending.address, connectionCap_);
        // When all places are taken, the one that has waited longest for its head makes room: a flood of
        // silent connections then shortens its own wait instead of shutting everyone out.
        if (taken == Tally::Outcome::AllFull && evictOldest_())
            taken = tally_->take(pending.address, connectionCap_);
        if (taken != Tally::Outcome::Taken) {
            ::close(fd);
            continue;
        }
        // Answers go out as headers and body in separate writes; Nagle plus delayed ACKs would hold each ~40
        // ms.
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        pending.deadline = Clock::now() + headDeadline;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event);
        pending_.emplace(fd, std::move(pending));
    }
}

// Reads at most 16 KiB per event; epoll reports the socket again while bytes remain, so one busy
// client does not hold up the others.
void ConnectionFront::read_(PendingMap::iterator it, const Handler& handler) {
    char chunk[16 * 1024];
    const ssize_t count = ::recv(it->first, chunk, sizeof chunk, 0);
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (count <= 0) {
        drop_(it);
        return;
    }
    Pending& pending = it->second;
    if (pending.draining) {
        pending.drained += static_cast<size_t>(count);
        if (pending.drained > maxDrainBytes) drop_(it);
        return;
    }
    pending.buffer.append(chunk, static_cast<size_t>(count));
    advance_(it, handler);
}

// May erase the entry when it hands the connection over, so callers must not use the iterator
// afterwards. While the head or a small body is incomplete it returns, and the next read continues
// with the same buffer.
void ConnectionFront::advance_(PendingMap::iterator it, const Handler& handler) {
    const int fd = it->first;
    Pending& pending = it->second;
    if (!pending.head) {
        auto verdict = RequestLimits::examine(pending.buffer);
        if (std::holds_alternative<std::monostate>(verdict)) return;
        if (const auto* refusal = std::get_if<RequestLimits::Refusal>(&verdict)) {
            refuse_(pending, fd, refusal->status, refusal->message);
            return;
        }
        pending.head = std::move(std::get<RequestLimits::Head>(verdict));
    }
    const RequestLimits::Head& head = *pending.head;
    // With 700 bytes buffered, a head of 200 and a body of 300, bodyHere is 300 and the last 200
    // bytes belong to the next request. With a body of 1000 it is 500, and the rest is awaited. A
    // body of 100000 is handed over at once with 99500 left for the worker.
    const size_t bodyHere = std::min(pending.buffer.size() - head.length, head.bodyLength);
    // A client that waits for "100 Continue" sends its body only once the library has answered.
    const bool readBodyHere = head.bodyLength <= prefetchBodyBytes && !head.expectsContinue;
    if (readBodyHere && bodyHere < head.bodyLength) return;

    std::string received = head.text + pending.buffer.substr(head.length, bodyHere);
    auto accepted = std::make_shared<Accepted>(fd, pending.address, pending.port, std::move(received),
                                               head.bodyLength - bodyHere, tally_);
    // A body only partly read leaves the start of the next request unknown here, so such a
    // connection is not kept.
    accepted->mayKeep = accepted->bodyLeft == 0 && asksToKeep(head.text);
    if (accepted->mayKeep) accepted->following = pending.buffer.substr(head.length + bodyHere);
    // From here the worker is the only reader. The entry goes before the handler runs, as the
    // handler may close the socket at once and free its number for a new connection. The tally
    // place is not released: accepted now holds it.
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    pending_.erase(it);
    handler(std::move(accepted));
}

void ConnectionFront::refuse_(Pending& pending, int fd, int status, const std::string& message) {
    const Response failure = Reply::error(ErrorCode::badRequest, message);
    const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
                               "\r\nContent-Type: " + failure.contentType +
                               "\r\nContent-Length: " + std::to_string(failure.body.size()) +
                               "\r\nConnection: close\r\n\r\n" + failure.body;
    // Must not block, since that would stall every connection on the loop, nor raise SIGPIPE when
    // the client has gone.
    [[maybe_unused]] auto sent = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(fd, SHUT_WR);
    pending.draining = true;
    pending.buffer = std::string();
    pending.deadline = Clock::now() + drainTime;
}

// Waiting connections all get the same 10 seconds, so the earliest deadline marks the longest
// wait. Refused ones have only one second to drain and therefore tend to go first.
bool ConnectionFront::evictOldest_() {
    auto oldest = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (oldest == pending_.end() || it->second.deadline < oldest->second.deadline) oldest = it;
    }
    if (oldest == pending_.end()) return false;
    drop_(oldest);
    return true;
}

// Closing the descriptor also takes it out of epoll. The address is read from the entry, so the
// release comes before the erase.
void ConnectionFront::drop_(PendingMap::iterator it) {
    ::close(it->first);
    tally_->release(it->second.address);
    pending_.erase(it);
}

void ConnectionFront::expire_() {
    const auto now = Clock::now();
    for (auto it = pending_.begin(); it != pending_.end();) {
        // Taken now because drop_() erases the entry and invalidates its iterator.
        auto next = std::next(it);
        Pending& pending = it->second;
        if (now >= pending.deadline) {
            // A connection that never said anything just ends; a head cut short is told why.
            if (pending.draining || pending.buffer.empty()) {
                drop_(it);
            } else {
                // Sets a new deadline one second ahead and marks the connection as draining, so a
                // later sweep drops it. A small body that did not arrive in time ends here too.
                refuse_(pending, it->first, 408, "请求超时");
            }
        }
        it = next;
    }
}
