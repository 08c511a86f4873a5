#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "HttpTypes.h"

class ClipMaker;
class Database;
class MediaSigner;
class Router;

// The episodes' media: makes an episode's clip (and, in HLS mode, its stream) when its address is asked for,
// hands out signed addresses, and serves only requests whose signature holds (403 otherwise).
class MediaApi {
public:
    enum class Form { Mp4, Hls, HlsEncrypted };

    MediaApi(Database& database, ClipMaker& clips, MediaSigner& signer, std::string dataDir,
             std::string baseUrl, Form form);

    void addRoutes(Router& router);

    // The episode's play address for this user (0: signed out); nothing when its media cannot be made.
    std::optional<std::string> playUrl(int64_t episodeId, const std::string& mediaKey,
                                       const std::string& title, int sortId, int hue, int64_t userId);

private:
    Response serve(const Request& request);
    Response playlist(const std::string& path, const std::string& file, int64_t userId, int64_t expires);
    void registerFile(const std::string& urlPath, const std::string& filePath, const char* contentType);

    Database& database_;
    ClipMaker& clips_;
    MediaSigner& signer_;
    std::string dataDir_;
    std::string baseUrl_;
    Form form_;
};
