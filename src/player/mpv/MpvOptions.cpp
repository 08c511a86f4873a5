#include "MpvOptions.h"

#include <QLoggingCategory>
#include <QUrl>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcPlayer)

bool setOption(mpv_handle* handle, const char* name, const char* value) {
    if (mpv_set_option_string(handle, name, value) >= 0) return true;
    qCWarning(lcPlayer) << "option refused:" << name;
    return false;
}

namespace {
// What a file may open besides itself (an HLS playlist names segments and keys): everything a plain http
// address needs, and only https for an https address, so that a verified playlist cannot send its
// segments over plain http.
const char* const httpWhitelist = "protocol_whitelist=[http,https,tls,tcp,crypto,data]";
const char* const httpsWhitelist = "protocol_whitelist=[https,tls,tcp,crypto,data]";

bool isHttps(const QString& url) {
    return QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}
}  // namespace

bool setHardenedOptions(mpv_handle* handle, const QString& authoritiesFile) {
    const std::pair<const char*, const char*> options[] = {
        {"config", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"load-unsafe-playlists", "no"},
        // An address is one file read by libavformat: where its HLS reader gives up, the engine's own
        // playlist reader would take over and play whatever the file names, over any scheme.
        {"demuxer", "lavf"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"network-timeout", "15"},
        {"demuxer-lavf-o", httpWhitelist},
        // The engine's default is no: any certificate would do.
        {"tls-verify", "yes"},
        // The engine's own streams have a whitelist of their own. A redirect is the one way an https address
        // could hand the stream on to plain http (the TLS layer follows any scheme): media addresses answer
        // themselves.
        {"stream-lavf-o", "protocol_whitelist=[http,https,tls,tcp,crypto,data],max_redirects=0"},
        {"terminal", "no"},
    };
    bool all = true;
    for (const auto& [name, value] : options) all = setOption(handle, name, value) && all;
    // The TLS layer reads this file in place of the system store, never beside it: it holds the system's
    // authorities as well as the added ones.
    if (!authoritiesFile.isEmpty())
        all = setOption(handle, "tls-ca-file", authoritiesFile.toLocal8Bit().constData()) && all;
    return all;
}

bool limitProtocols(mpv_handle* handle, const QString& url) {
    return mpv_set_property_string(handle, "demuxer-lavf-o", isHttps(url) ? httpsWhitelist : httpWhitelist) >=
           0;
}
