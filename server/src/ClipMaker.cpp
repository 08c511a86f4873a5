/*
 * Builds test-pattern episode videos and HLS streams by running ffmpeg as a child process, with
 * the media folder itself as the cache. A request takes its episode's lock, then looks for the
 * finished file or folder under its final name. If that is missing, ffmpeg writes under a ".part"
 * name, which is renamed only after a successful exit, so a final name stands for complete output.
 * Streams are cut from the clip without re-encoding, so the clip is made first, under the same
 * lock.
 */
#include "ClipMaker.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Crypto.h"

extern char** environ;

namespace {

// Short, so that a resume or a reconnect fetches little before the picture comes back.
constexpr int segmentSeconds = 2;

const char* const fontCandidates[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

std::string labelFont() {
    for (const char* candidate : fontCandidates) {
        if (std::filesystem::exists(candidate)) return candidate;
    }
    return {};
}

}  // namespace

ClipMaker::ClipMaker(std::string mediaDir, int seconds, int width, int height)
    : mediaDir_(std::move(mediaDir)), seconds_(seconds), width_(width), height_(height) {}

// Episode 7 with 60 seconds at 360x640 gives "clip-7-60s-360x640.mp4". streamFor() and makeClip()
// cut the prefix and the extension off by length, so a change to either must be made there too.
std::string ClipMaker::fileName(int64_t episodeId) const {
    return "clip-" + std::to_string(episodeId) + "-" + std::to_string(seconds_) + "s-" +
           std::to_string(width_) + "x" + std::to_string(height_) + ".mp4";
}

std::optional<std::string> ClipMaker::clipFor(int64_t episodeId, const std::string& title, int sortId,
                                              int hue) {
    const std::shared_ptr<std::mutex> episode = episodeLock(episodeId);
    std::lock_guard lock(*episode);
    return makeClip(episodeId, title, sortId, hue);
}

std::optional<ClipMaker::Stream> ClipMaker::streamFor(int64_t episodeId, const std::string& title, int sortId,
                                                      int hue, bool encrypted) {
    const std::shared_ptr<std::mutex> episode = episodeLock(episodeId);
    std::lock_guard lock(*episode);
    // clipFor() would lock the same non-recursive mutex again and hang, so the helper that takes
    // no lock is called here.
    const auto clip = makeClip(episodeId, title, sortId, hue);
    if (!clip) return std::nullopt;
    const std::string clipName = fileName(episodeId);
    // Drops "clip-" (5 characters) and ".mp4" (4): "clip-7-60s-360x640.mp4" becomes
    // "hls-7-60s-360x640", with "-aes" added when encrypted, so both variants can exist side by
    // side.
    const std::string name = "hls-" + clipName.substr(5, clipName.size() - 9) + (encrypted ? "-aes" : "");
    const std::string folder = mediaDir_ + "/" + name;
    if (!std::filesystem::exists(folder)) {
        const std::string part = folder + ".part";
        std::error_code ignored;
        // An interrupted run may have left a partial folder, whose old segments would otherwise
        // end up in the new stream.
        std::filesystem::remove_all(part, ignored);
        std::filesystem::create_directory(part);
        // Without the clip's edit list both streams start at the same time: a demuxer that takes the first
        // packet's time for the stream's start refuses seeks to 0 when the audio starts a frame earlier.
        std::vector<std::string> arguments = {"-nostdin",
                                              "-hide_banner",
                                              "-loglevel",
                                              "error",
                                              "-y",
                                              "-ignore_editlist",
                                              "1",
                                              "-i",
                                              "../" + clipName,
                                              "-c",
                                              "copy",
                                              "-f",
                                              "hls",
                                              "-hls_time",
                                              std::to_string(segmentSeconds),
                                              "-hls_playlist_type",
                                              "vod",
                                              "-hls_segment_filename",
                                              "seg-%d.ts"};
        if (encrypted) {
            // Key file and key address are both "key": the playlist names it relative to itself.
            std::ofstream(part + "/key", std::ios::binary) << Crypto::randomBytes(16);
            std::ofstream(part + "/key.info") << "key\nkey\n" << Crypto::randomHex(16) << "\n";
            // Must come before the playlist name is added: ffmpeg applies output options to the
            // file that follows them.
            arguments.insert(arguments.end(), {"-hls_key_info_file", "key.info"});
        }
        arguments.push_back("index.m3u8");
        const bool made = runFfmpeg(arguments, part);
        // Removed on success too, before the folder is listed, or it would appear among the
        // stream's files.
        std::filesystem::remove(part + "/key.info", ignored);
        if (!made) {
            std::filesystem::remove_all(part, ignored);
            return std::nullopt;
        }
        std::filesystem::rename(part, folder);
    }
    Stream stream{folder, {}};
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        stream.files.push_back(entry.path().filename().string());
    return stream;
}

// The caller must hold the episode's lock: the label and partial file names are the same for each
// attempt at one clip, so two runs at once would overwrite each other's files.
std::optional<std::string> ClipMaker::makeClip(int64_t episodeId, const std::string& title, int sortId,
                                               int hue) {
    const std::string file = fileName(episodeId);
    const std::string name = file.substr(0, file.size() - 4);
    const std::string path = mediaDir_ + "/" + file;
    if (std::filesystem::exists(path)) return path;

    // The label goes through a file so that no catalogue text is ever parsed as filter syntax.
    const std::string labelName = name + ".txt";
    {
        std::ofstream label(mediaDir_ + "/" + labelName, std::ios::trunc);
        label << "《" << title << "》\n第" << sortId << "集";
    }
    // The hue wraps at a full turn, so 400 becomes 40. The dark band starts at 3/8 of the height
    // and is 1/4 high, which centres it: on 640 lines it covers 240 to 400.
    std::string filters =
        "hue=h=" + std::to_string(hue % 360) + ",drawbox=x=0:y=ih*3/8:w=iw:h=ih/4:color=black@0.55:t=fill";
    const std::string font = labelFont();
    if (!font.empty()) {
        // A width of 360 gives size 30 and line spacing 20; widths below 144 stay at 12.
        const int fontSize = std::max(12, width_ / 12);
        // The text file is named without a folder because ffmpeg runs in the media folder. With
        // expansion off, a percent sign in a title is drawn as it is.
        filters += ",drawtext=fontfile=" + font + ":textfile=" + labelName +
                   ":expansion=none:fontsize=" + std::to_string(fontSize) +
                   ":fontcolor=white:line_spacing=" + std::to_string(fontSize * 2 / 3) +
                   ":x=(w-tw)/2:y=(h-th)/2";
    }
    const std::string duration = std::to_string(seconds_);
    const std::string partName = name + ".part.mp4";
    // The tone is 300 Hz plus the remainder of sortId * 20 by 500: episode 3 gets 360 Hz, and
    // episode 25 is back at 300.
    const bool made =
        runFfmpeg({"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                   "testsrc2=size=" + std::to_string(width_) + "x" + std::to_string(height_) +
                       ":rate=25:duration=" + duration,
                   "-f", "lavfi", "-i",
                   "sine=frequency=" + std::to_string(300 + sortId * 20 % 500) + ":duration=" + duration,
                   "-vf", filters, "-c:v", "libx264", "-preset", "ultrafast", "-crf", "30",
                   // A key frame at each segment boundary of the stream cut from it.
                   "-g", std::to_string(25 * segmentSeconds), "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a",
                   "64k", "-shortest", "-movflags", "+faststart", partName},
                  mediaDir_);
    std::error_code ignored;
    std::filesystem::remove(mediaDir_ + "/" + labelName, ignored);
    if (!made) {
        std::filesystem::remove(mediaDir_ + "/" + partName, ignored);
        return std::nullopt;
    }
    std::filesystem::rename(mediaDir_ + "/" + partName, path);
    return path;
}

// locksMutex_ guards only the map and is released on return, before the caller waits for the
// episode. Entries stay in the map: removing one while a player waits on it would let the next
// caller create a second mutex for the same episode.
std::shared_ptr<std::mutex> ClipMaker::episodeLock(int64_t episodeId) {
    std::lock_guard lock(locksMutex_);
    std::shared_ptr<std::mutex>& slot = episodeLocks_[episodeId];
    if (!slot) slot = std::make_shared<std::mutex>();
    return slot;
}

bool ClipMaker::convertPicture(const std::string& input, const std::string& output) {
    const auto folder = std::filesystem::path(output).parent_path().string();
    return runFfmpeg({"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", input, output}, folder);
}

// Arguments go to ffmpeg directly, without a shell, so spaces and quotes in them need no shell
// escaping. The call blocks until ffmpeg ends or is killed, and is true only for exit status 0.
bool ClipMaker::runFfmpeg(const std::vector<std::string>& arguments, const std::string& workingDir) {
    std::vector<std::string> command = {"ffmpeg"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Changes the folder in the child only; a chdir() in the server would move all its threads.
    posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    // A stuck ffmpeg would hold its episode's players and a worker for good.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ffmpegTimeoutSeconds);
    int status = 0;
    while (true) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0) return false;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child, which would otherwise remain as a zombie.
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
