/*
 * Reads the command line into an Options value, or gives nothing and a message in error. parse
 * walks the arguments once, handing each value to a small parser that accepts it whole or not at
 * all. Rules that involve several options are checked after the walk, so the order of the options
 * does not matter. When an option is repeated, the last one wins.
 */
#include "Options.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace {

// Each extra drama is a drawn cover and its episodes: enough for long lists, bounded in seeding time.
constexpr int maxSeedExtra = 5000;
// Clips long and large enough for playback walks, small enough to be made in seconds.
constexpr int maxClipSeconds = 600;
// Limits width and height alike.
constexpr int maxClipSide = 1920;

// The whole text must be the number: "", "80x", "+80" and " 80" all fail, as does a number too
// large for int. Both limits are allowed values.
std::optional<int> parseInt(std::string_view text, int low, int high) {
    int value = 0;
    auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (code != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

bool isLoopback(std::string_view host) {
    return host == "localhost" || host == "::1" || host.substr(0, 4) == "127.";
}

// "WxH" with even sides (the encoder's colour format needs them) of 16 to maxClipSide.
bool parseSize(std::string_view text, int& width, int& height) {
    // Splits at the first "x", so in "360x640x2" the height would be "640x2", which parseInt
    // refuses.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    const auto w = parseInt(text.substr(0, x), 16, maxClipSide);
    const auto h = parseInt(text.substr(x + 1), 16, maxClipSide);
    if (!w || !h || *w % 2 != 0 || *h % 2 != 0) return false;
    // The results are written only once both sides have passed, so a refused size leaves the
    // caller's values alone.
    width = *w;
    height = *h;
    return true;
}

// "http(s)://NAME[:PORT]" with nothing after but an optional "/": the addresses handed out are this plus a
// path, so a path, query or user name here would make them wrong or ambiguous.
std::optional<std::string> parsePublicUrl(std::string_view text) {
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    size_t start = 0;
    if (text.substr(0, 7) == "http://") {
        start = 7;
    } else if (text.substr(0, 8) == "https://") {
        start = 8;
    } else {
        return std::nullopt;
    }
    std::string_view rest = text.substr(start);
    std::string_view name = rest;
    std::string_view port;
    // An IPv6 address stands in brackets because it contains colons itself; the search for the
    // port's colon must start after the "]".
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        // The "]" must be at index 2 or later, which refuses the empty "[]".
        if (close == std::string_view::npos || close < 2) return std::nullopt;
        for (char c : rest.substr(1, close - 1))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return std::nullopt;
        name = rest.substr(0, close + 1);
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return std::nullopt;
        port = rest.empty() ? rest : rest.substr(1);
        // A colon with no port after it is refused here, as it is for plain names below.
        if (!rest.empty() && port.empty()) return std::nullopt;
    } else {
        // The first colon ends the name. Anything odd after it, as in "host:80/path" or
        // "host:1:2", becomes part of the port and fails parseInt.
        const size_t colon = rest.find(':');
        if (colon != std::string_view::npos) {
            name = rest.substr(0, colon);
            port = rest.substr(colon + 1);
            if (port.empty()) return std::nullopt;
        }
        if (name.empty() || name.front() == '.' || name.front() == '-') return std::nullopt;
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return std::nullopt;
    }
    // The port may be left out, but 0 is refused here, unlike for --port: clients cannot connect
    // to "any free port".
    if (!port.empty() && !parseInt(port, 1, 65535)) return std::nullopt;
    // Returned without a closing "/", because paths that begin with "/" are appended to it.
    return std::string(text);
}

}  // namespace

// argv[0] is the program's name, so reading starts at 1. The text in error is set whenever the
// result is empty.
std::optional<Options> Options::parse(int argc, char** argv, std::string& error) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--help" || name == "-h") {
            // Returns at once, ahead of the checks at the end, so --help works without --data-dir.
            options.help = true;
            return options;
        }
        // The options without a value are handled before the test for a missing value, so they may
        // stand last on the line.
        if (name == "--dev") {
            options.dev = true;
            continue;
        }
        if (name == "--hls-encrypt") {
            options.hlsEncrypt = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = "missing value after " + std::string(name);
            return std::nullopt;
        }
        // Moves i past the value, so the loop does not read it as an option name. The value is
        // taken as it stands, even when it begins with "--".
        const std::string_view value = argv[++i];
        if (name == "--host") {
            options.host = value;
        } else if (name == "--public-url") {
            const auto url = parsePublicUrl(value);
            if (!url) {
                error = "bad value for --public-url (http(s)://NAME[:PORT]): " + std::string(value);
                return std::nullopt;
            }
            options.publicUrl = *url;
        } else if (name == "--media") {
            // Other words are refused first, so the choice below can treat everything but "hls" as
            // mp4.
            if (value != "mp4" && value != "hls") {
                error = "bad value for --media (mp4 or hls): " + std::string(value);
                return std::nullopt;
            }
            options.media = value == "hls" ? Media::Hls : Media::Mp4;
        } else if (name == "--data-dir") {
            options.dataDir = value;
        } else if (name == "--clip-size") {
            if (!parseSize(value, options.clipWidth, options.clipHeight)) {
                error = "bad value for --clip-size: " + std::string(value);
                return std::nullopt;
            }
        } else if (name == "--port" || name == "--auto-pay" || name == "--token-ttl" ||
                   name == "--seed-extra" || name == "--clip-seconds" || name == "--media-ttl") {
            // The upper limit depends on the option: "--clip-seconds 601" is refused, while
            // --auto-pay and the two lifetimes may go up to 100000000.
            const int high = name == "--port"           ? 65535
                             : name == "--seed-extra"   ? maxSeedExtra
                             : name == "--clip-seconds" ? maxClipSeconds
                                                        : 100000000;
            // Lifetimes and clip length must be at least 1 second. For --port, --auto-pay and
            // --seed-extra, 0 is a valid value.
            const int low =
                name == "--token-ttl" || name == "--clip-seconds" || name == "--media-ttl" ? 1 : 0;
            const auto number = parseInt(value, low, high);
            if (!number) {
                error = "bad value for " + std::string(name) + ": " + std::string(value);
                return std::nullopt;
            }
            // One value parser serves six options, and exactly one of these tests matches the
            // name. A new numeric option needs its name in the condition above, its limits and a
            // line here.
            if (name == "--port") options.port = *number;
            if (name == "--auto-pay") options.autoPaySeconds = *number;
            if (name == "--token-ttl") options.tokenTtlSeconds = *number;
            if (name == "--seed-extra") options.seedExtra = *number;
            if (name == "--clip-seconds") options.clipSeconds = *number;
            if (name == "--media-ttl") options.mediaTtlSeconds = *number;
        } else {
            error = "unknown option " + std::string(name);
            return std::nullopt;
        }
    }
    // Waits until all arguments are read, because --media hls may come after --hls-encrypt.
    if (options.hlsEncrypt && options.media != Media::Hls) {
        error = "--hls-encrypt needs --media hls";
        return std::nullopt;
    }
    // Also catches a --data-dir given with an empty value.
    if (options.dataDir.empty()) {
        error = "--data-dir is required";
        return std::nullopt;
    }
    // The dev endpoints hand out SMS codes and captcha answers: never to another machine.
    if (options.dev && !isLoopback(options.host)) {
        error = "--dev is only allowed on a loopback --host";
        return std::nullopt;
    }
    return options;
}

// The limits 5000 and 600 are typed into the text and must be changed together with maxSeedExtra
// and maxClipSeconds. TLG_VERSION has to be a string literal, since it is joined to its neighbours
// at compile time.
std::string Options::usage() {
    return "Usage: tangliguo-server --data-dir DIR [options]\n"
           "Reference back end of the tangliguo client " TLG_VERSION
           ": API, captcha, pay page, pictures and episode clips.\n"
           "\n"
           "  --data-dir DIR        database, pictures and clips; created and seeded on first start\n"
           "  --port N              port to listen on (default 8080; 0 picks a free port)\n"
           "  --host ADDRESS        address to listen on (default 127.0.0.1)\n"
           "  --public-url URL      the address clients reach the server at (http(s)://NAME[:PORT], a TLS "
           "front);\n"
           "                        every address handed out starts with it, and its name passes the Host "
           "check\n"
           "  --dev                 log SMS codes and enable the /dev/ endpoints for tests (loopback --host "
           "only)\n"
           "  --auto-pay SECONDS    submitted payment orders pay themselves after SECONDS\n"
           "  --token-ttl SECONDS   lifetime of access tokens (default 7200)\n"
           "  --seed-extra N        a new data folder gets N more dramas in the first channel (at most "
           "5000;\n"
           "                        for benchmarks of long lists)\n"
           "  --clip-seconds N      length of the episode clips made (default 4, at most 600)\n"
           "  --clip-size WxH       size of the episode clips made (default 360x640, even sides)\n"
           "  --media mp4|hls       episodes as MP4 files (default) or as HLS streams of short segments cut "
           "from them\n"
           "  --hls-encrypt         HLS segments encrypted with AES-128; the key only through a signed "
           "address\n"
           "  --media-ttl SECONDS   lifetime of the signed media addresses handed out (default 3600)\n"
           "  --help                this text\n"
           "\n"
           "Prints \"listening on http://HOST:PORT\" once it accepts requests.\n";
}
