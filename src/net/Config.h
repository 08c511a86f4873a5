#pragma once

#include <QString>
#include <functional>
#include <optional>

// Deployment values of the client. Filled once at start-up from the command line and the environment
// (see Settings), read by every request.
class Config {
public:
    static Config& instance();

    // `path` unchanged when it is already an absolute http(s) address, else the API host followed by it.
    static QString apiHost(const QString& path);

    QString host = QStringLiteral("http://127.0.0.1:8080");
    QString appKey = QStringLiteral("app731946258047e");
    QString agreementsHost = QStringLiteral("http://127.0.0.1:8080");
    QString staticHost = QStringLiteral("http://127.0.0.1:8080");
    QString pictureHost = QStringLiteral("http://127.0.0.1:8080");
    // The whole exchange of one request, from sending to the last byte of the answer.
    int requestTimeoutMs = 30000;
    // The largest answer body kept; a larger one fails like a lost connection.
    qint64 maxAnswerBytes = 32LL * 1024 * 1024;
    // How long a minute of the break reminder lasts; walks make it short.
    int breakMinuteMs = 60000;
    // How windows draw: "opengl", "software", or "auto" (OpenGL where a GPU is present).
    QString renderer = QStringLiteral("auto");

    // The current access token, read at the moment a request is built; absent when signed out.
    std::function<std::optional<QString>()> tokenSource;

    static constexpr int terminal = 21;
    // The project's version (CMakeLists.txt), also what usage records report.
    static const char* const appVersion;
};
