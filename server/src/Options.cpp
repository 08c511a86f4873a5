/*
 * Turns the command line into an Options value, starting from the defaults in the struct and
 * overwriting them one argument at a time. Text goes through parseInt or parseSize, which reject a
 * bad value instead of clamping it, and the first problem ends parsing with a message in error.
 * Rules that involve more than one option, or an option that was never given, are checked after
 * the loop, so the order of arguments does not matter to them.
 */
#include "Options.h"

#include <charconv>
#include <string_view>

namespace {

// Each extra drama is a drawn cover and its episodes: enough for long lists, bounded in seeding time.
constexpr int maxSeedExtra = 5000;
// Clips long and large enough for playback walks, small enough to be made in seconds.
constexpr int maxClipSeconds = 600;
constexpr int maxClipSide = 1920;

// The whole text must be the number: "12x" stops from_chars early and fails the end check, and an
// empty text, a leading "+" or a space fails as well. The bounds are inclusive.
std::optional<int> parseInt(std::string_view text, int low, int high) {
    int value = 0;
    auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (code != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// A host shorter than four characters is no problem here, since substr clamps the length to what
// is there.
bool isLoopback(std::string_view host) {
    return host == "localhost" || host == "::1" || host.substr(0, 4) == "127.";
}

// "WxH" with even sides (the encoder's colour format needs them) of 16 to maxClipSide.
bool parseSize(std::string_view text, int& width, int& height) {
    // Splits at the first lower-case x. In "360x640x2" the second part is "640x2", which parseInt
    // refuses.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    const auto w = parseInt(text.substr(0, x), 16, maxClipSide);
    const auto h = parseInt(text.substr(x + 1), 16, maxClipSide);
    if (!w || !h || *w % 2 != 0 || *h % 2 != 0) return false;
    // Written only once both sides have passed, so a refused size leaves the caller's values as
    // they were.
    width = *w;
    height = *h;
    return true;
}

}  // namespace

std::optional<Options> Options::parse(int argc, char** argv, std::string& error) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--help" || name == "-h") {
            // Returns before the check for --data-dir, so --help works alone; arguments after it
            // are not looked at.
            options.help = true;
            return options;
        }
        if (name == "--dev") {
            options.dev = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = "missing value after " + std::string(name);
            return std::nullopt;
        }
        // Takes the next argument whatever it looks like: "--port --dev" reports a bad port and
        // does not switch on dev.
        const std::string_view value = argv[++i];
        if (name == "--host") {
            options.host = value;
        } else if (name == "--data-dir") {
            options.dataDir = value;
        } else if (name == "--clip-size") {
            if (!parseSize(value, options.clipWidth, options.clipHeight)) {
                error = "bad value for --clip-size: " + std::string(value);
                return std::nullopt;
            }
        } else if (name == "--port" || name == "--auto-pay" || name == "--token-ttl" ||
                   name == "--seed-extra" || name == "--clip-seconds") {
            // The last limit serves --auto-pay and --token-ttl and still fits an int; in
            // milliseconds it no longer would, so later conversions need 64 bits.
            const int high = name == "--port"           ? 65535
                             : name == "--seed-extra"   ? maxSeedExtra
                             : name == "--clip-seconds" ? maxClipSeconds
                                                        : 100000000;
            // Zero is a real choice for the others: a free port, payment without delay, no extra
            // dramas.
            const int low = name == "--token-ttl" || name == "--clip-seconds" ? 1 : 0;
            const auto number = parseInt(value, low, high);
            if (!number) {
                error = "bad value for " + std::string(name) + ": " + std::string(value);
                return std::nullopt;
            }
            if (name == "--port") options.port = *number;
            // Stays empty unless the option is given, which keeps "0 seconds" apart from "no
            // automatic payment".
            if (name == "--auto-pay") options.autoPaySeconds = *number;
            if (name == "--token-ttl") options.tokenTtlSeconds = *number;
            if (name == "--seed-extra") options.seedExtra = *number;
            if (name == "--clip-seconds") options.clipSeconds = *number;
        } else {
            error = "unknown option " + std::string(name);
            return std::nullopt;
        }
    }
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

std::string Options::usage() {
    // Defaults and limits are repeated here as plain text, so a change to Options.h or to the
    // constants above must be made here too. TLG_VERSION has to be a string literal to join its
    // neighbours.
    return "Usage: tangliguo-server --data-dir DIR [options]\n"
           "Reference back end of the tangliguo client " TLG_VERSION
           ": API, captcha, pay page, pictures and episode clips.\n"
           "\n"
           "  --data-dir DIR        database, pictures and clips; created and seeded on first start\n"
           "  --port N              port to listen on (default 8080; 0 picks a free port)\n"
           "  --host ADDRESS        address to listen on (default 127.0.0.1)\n"
           "  --dev                 log SMS codes and enable the /dev/ endpoints for tests (loopback --host "
           "only)\n"
           "  --auto-pay SECONDS    submitted payment orders pay themselves after SECONDS\n"
           "  --token-ttl SECONDS   lifetime of access tokens (default 7200)\n"
           "  --seed-extra N        a new data folder gets N more dramas in the first channel (at most "
           "5000;\n"
           "                        for benchmarks of long lists)\n"
           "  --clip-seconds N      length of the episode clips made (default 4, at most 600)\n"
           "  --clip-size WxH       size of the episode clips made (default 360x640, even sides)\n"
           "  --help                this text\n"
           "\n"
           "Prints \"listening on http://HOST:PORT\" once it accepts requests.\n";
}
