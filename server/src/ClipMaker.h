#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Makes the episode clips with ffmpeg: short vertical H.264/AAC MP4s labelled with the drama's title and the
// episode number, and the HLS streams cut from them. A clip is made the first time its episode is played and
// kept in the media folder; its file name carries its length and size, so a server started with other clip
// options makes new ones.
class ClipMaker {
public:
    ClipMaker(std::string mediaDir, int seconds, int width, int height);

    // The clip's file, made now if missing; nothing when ffmpeg failed.
    std::optional<std::string> clipFor(int64_t episodeId, const std::string& title, int sortId, int hue);

    // The clip cut into an HLS stream of short segments, made now (with the clip) if missing: a folder
    // holding "index.m3u8", "seg-N.ts" and, encrypted, the AES-128 key "key". The file names in the folder;
    // nothing when ffmpeg failed.
    struct Stream {
        std::string folder;
        std::vector<std::string> files;
    };
    std::optional<Stream> streamFor(int64_t episodeId, const std::string& title, int sortId, int hue,
                                    bool encrypted);

    // File name of an episode's clip inside the media folder.
    std::string fileName(int64_t episodeId) const;

    // ffmpeg converting one picture file into another format (by the output's extension).
    static bool convertPicture(const std::string& input, const std::string& output);

    // An ffmpeg run that takes longer is killed and counts as failed.
    static constexpr int ffmpegTimeoutSeconds = 60;

private:
    std::optional<std::string> makeClip(int64_t episodeId, const std::string& title, int sortId, int hue);
    static bool runFfmpeg(const std::vector<std::string>& arguments, const std::string& workingDir);
    // The lock of one episode's clip: players asking for the same episode wait for one ffmpeg, while other
    // episodes are made meanwhile.
    std::shared_ptr<std::mutex> episodeLock(int64_t episodeId);

    std::string mediaDir_;
    int seconds_;
    int width_;
    int height_;
    std::mutex locksMutex_;
    std::map<int64_t, std::shared_ptr<std::mutex>> episodeLocks_;
};
