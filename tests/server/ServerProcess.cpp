#include "ServerProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " + arguments[0]);

    // The server prints "listening on http://HOST:PORT" once it accepts requests.
    FILE* stream = fdopen(output[0], "r");
    char line[512];
    const std::string marker = "listening on ";
    while (fgets(line, sizeof line, stream) != nullptr) {
        std::string text(line);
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
    if (baseUrl_.empty()) throw std::runtime_error("server did not start");
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}
