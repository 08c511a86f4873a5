#include "ServerProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

ServerProcess::ServerProcess(std::vector<std::string> extraArguments) {
    char folder[] = "/tmp/tlg-server-test-XXXXXX";
    if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp failed");
    dataDir_ = folder;

    std::vector<std::string> arguments = {TLG_SERVER_BINARY, "--port", "0", "--data-dir", dataDir_};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int output[2];
    if (pipe(output) != 0) throw std::runtime_error("pipe failed");
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // A test that dies without its destructors (a sanitizer's abort, a crash) takes its server with it:
        // an orphan would keep the test's output open and hold ctest until its time-out.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        dup2(output[1], 1);
        close(output[0]);
        close(output[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(output[1]);
    if (pid_ < 0) throw std::runtime_error("cannot start " + arguments[0]);

    // The server prints "listening on http://HOST:PORT" once it accepts requests, after "public address URL"
    // when it has one.
    FILE* stream = fdopen(output[0], "r");
    char line[512];
    const std::string marker = "listening on ";
    const std::string publicMarker = "public address ";
    while (fgets(line, sizeof line, stream) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text.rfind(publicMarker, 0) == 0) publicUrl_ = text.substr(publicMarker.size());
        if (text.rfind(marker, 0) == 0) {
            baseUrl_ = text.substr(marker.size());
            while (!baseUrl_.empty() && (baseUrl_.back() == '\n' || baseUrl_.back() == '\r'))
                baseUrl_.pop_back();
            port_ = std::stoi(baseUrl_.substr(baseUrl_.rfind(':') + 1));
            break;
        }
    }
    // Later output (dev log lines) must not block the server on a full pipe.
    std::thread([stream] {
        char rest[512];
        while (fgets(rest, sizeof rest, stream) != nullptr) {
        }
        fclose(stream);
    }).detach();
    if (baseUrl_.empty()) {
        stop_();
        throw std::runtime_error("server did not start");
    }
}

ServerProcess::~ServerProcess() {
    stop_();
}

void ServerProcess::stop_() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        // A server that served stops cleanly on SIGTERM; any other end is its fault (a sanitizer's report,
        // printed above, ends it with a status of its own).
        if (!baseUrl_.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            ADD_FAILURE() << "tangliguo-server ended with status " << status;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}
