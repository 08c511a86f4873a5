/*
 * Defines the version constant, the single Config built on first use, and the joining of host and
 * path.
 */
#include "Config.h"

const char* const Config::appVersion = TLG_VERSION;

Config& Config::instance() {
    static Config config;
    return config;
}

QString Config::apiHost(const QString& path) {
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"))) return path;
    // No slash is inserted, so the path has to bring its own.
    return instance().host + path;
}
