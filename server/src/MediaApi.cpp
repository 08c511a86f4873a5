/*
 * Turns an episode into a signed play address and later answers the requests for it. playUrl has
 * the clip or stream made, records which file stands behind each URL path in the files table, and
 * signs the path. serve checks the signature, looks the path up in that table and sends the file.
 * A playlist is instead rewritten for each request, so that the segments and key it names carry
 * signatures of their own.
 */
#include "MediaApi.h"

#include <fstream>
#include <sstream>

#include "ClipMaker.h"
#include "Database.h"
#include "ErrorCodes.h"
#include "MediaSigner.h"
#include "Reply.h"
#include "Router.h"

namespace {

// Stored as the content type in the files table, where serve also uses it to tell a playlist from
// files sent unchanged.
const char* const playlistType = "application/vnd.apple.mpegurl";

const char* contentTypeOf(const std::string& name) {
    if (name == "index.m3u8") return playlistType;
    if (name == "key") return "application/octet-stream";
    return "video/mp2t";
}

Response forbidden() {
    Response refused = Reply::error(403, "播放地址已失效");
    // Sets the HTTP status itself to 403, besides the code passed to Reply::error.
    refused.status = 403;
    return refused;
}

// The folder part of a path, with its last "/".
std::string folderOf(const std::string& path) {
    // "/media/abc/index.m3u8" gives "/media/abc/". Without a "/", rfind returns npos, which plus 1
    // wraps to 0, so the result is empty.
    return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

MediaApi::MediaApi(Database& database, ClipMaker& clips, MediaSigner& signer, std::string dataDir,
                   std::string baseUrl, Form form)
    : database_(database),
      clips_(clips),
      signer_(signer),
      dataDir_(std::move(dataDir)),
      baseUrl_(std::move(baseUrl)),
      form_(form) {}

void MediaApi::addRoutes(Router& router) {
    // Media keys must keep to letters, digits, "_" and "-", or the addresses playUrl builds from
    // them would not reach serve.
    router.get(R"(/media/[A-Za-z0-9_-]+(\.mp4|/index\.m3u8|/seg-[0-9]+\.ts|/key))",
               [this](const Request& request) { return serve(request); });
}

std::optional<std::string> MediaApi::playUrl(int64_t episodeId, const std::string& mediaKey,
                                             const std::string& title, int sortId, int hue, int64_t userId) {
    std::string path;
    if (form_ == Form::Mp4) {
        const auto clip = clips_.clipFor(episodeId, title, sortId, hue);
        if (!clip) return std::nullopt;
        path = "/media/" + mediaKey + ".mp4";
        // File paths are stored relative to the data folder; serve puts dataDir_ back in front.
        registerFile(path, "media/" + clips_.fileName(episodeId), "video/mp4");
    } else {
        const auto stream = clips_.streamFor(episodeId, title, sortId, hue, form_ == Form::HlsEncrypted);
        if (!stream) return std::nullopt;
        // Cuts off the data folder and the "/" after it. The stream's folder must therefore start
        // with dataDir_ exactly as it was passed in.
        const std::string folder = stream->folder.substr(dataDir_.size() + 1);
        for (const std::string& name : stream->files)
            registerFile("/media/" + mediaKey + "/" + name, folder + "/" + name, contentTypeOf(name));
        path = "/media/" + mediaKey + "/index.m3u8";
    }
    // The signature covers the path without baseUrl_, because serve sees only the request's path.
    return baseUrl_ + path + "?" + signer_.query(path, userId);
}

void MediaApi::registerFile(const std::string& urlPath, const std::string& filePath,
                            const char* contentType) {
    database_.prepare("INSERT OR REPLACE INTO files(url_path, file_path, content_type) VALUES(?, ?, ?)")
        .bind(urlPath)
        .bind(filePath)
        .bind(std::string(contentType))
        .run();
}

Response MediaApi::serve(const Request& request) {
    // The signature is checked before the lookup, so an unsigned request gets the same 403 whether
    // or not the file exists.
    const auto grant = signer_.check(request.path, request.query);
    if (!grant) return forbidden();
    auto row = database_.prepare("SELECT file_path, content_type FROM files WHERE url_path = ?");
    row.bind(request.path);
    if (!row.step()) return Reply::notFound();
    if (row.text(1) == playlistType)
        return playlist(request.path, dataDir_ + "/" + row.text(0), grant->userId, grant->expires);
    return Reply::file(dataDir_ + "/" + row.text(0), row.text(1));
}

// The stream's playlist with every address in it signed for the same user and time as the playlist's own.
Response MediaApi::playlist(const std::string& path, const std::string& file, int64_t userId,
                            int64_t expires) {
    std::ifstream input(file);
    if (!input) return Reply::notFound();
    const std::string folder = folderOf(path);
    const auto sign = [&](const std::string& name) {
        // The name stays relative in the playlist, but the signature covers the full path the
        // player will request: "seg-0.ts" in "/media/abc/" is signed as "/media/abc/seg-0.ts".
        return name + "?" + signer_.query(folder + name, userId, expires);
    };
    std::ostringstream output;
    std::string line;
    while (std::getline(input, line)) {
        const std::string keyUri = "URI=\"";
        const size_t uri = line.find(keyUri);
        if (line.rfind("#EXT-X-KEY:", 0) == 0 && uri != std::string::npos) {
            const size_t start = uri + keyUri.size();
            const size_t end = line.find('"', start);
            // Only the text between the quotes is replaced, so the key line's other attributes
            // stay as they were.
            line = line.substr(0, start) + sign(line.substr(start, end - start)) + line.substr(end);
        } else if (!line.empty() && line.front() != '#') {
            // In a playlist, lines that are neither empty nor start with "#" are addresses.
            line = sign(line);
        }
        output << line << "\n";
    }
    Response response;
    response.contentType = playlistType;
    response.body = output.str();
    return response;
}
