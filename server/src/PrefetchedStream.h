#pragma once

#include <httplib.h>

#include <chrono>

#include "ConnectionFront.h"

// The HTTP library's view of a connection the front has read the head of: first the bytes the front read,
// then at most the rest of the declared body from the socket, within a deadline; after that the request
// ends, whatever else the client sends.
class PrefetchedStream : public httplib::Stream {
public:
    // A body still on the socket must have arrived by then; each read or write may wait ioTimeout.
    static constexpr std::chrono::seconds bodyDeadline{60};
    static constexpr std::chrono::seconds ioTimeout{5};

    explicit PrefetchedStream(ConnectionFront::Accepted& connection);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override;

private:
    bool wait_(short events) const;

    ConnectionFront::Accepted& connection_;
    size_t offset_ = 0;
    std::chrono::steady_clock::time_point deadline_;
};
