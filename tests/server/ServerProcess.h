#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The real tangliguo-server binary on a free port with a temporary data folder, stopped on destruction.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> extraArguments = {"--dev"});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    const std::string& baseUrl() const { return baseUrl_; }
    // The --public-url it hands out addresses under; baseUrl() without one.
    const std::string& publicUrl() const { return publicUrl_.empty() ? baseUrl_ : publicUrl_; }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& dataDir() const { return dataDir_; }

private:
    void stop_();

    pid_t pid_ = -1;
    std::string dataDir_;
    std::string baseUrl_;
    std::string publicUrl_;
    int port_ = 0;
};
