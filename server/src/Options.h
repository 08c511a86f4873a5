#pragma once

#include <optional>
#include <string>

// Command line of tangliguo-server.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string dataDir;
    bool dev = false;
    // Where clients reach this server (a TLS front, a public name): every address it hands out starts with
    // it. Empty: the address it listens on.
    std::string publicUrl;
    std::optional<int> autoPaySeconds;
    int tokenTtlSeconds = 7200;
    int seedExtra = 0;    // more dramas for the first channel, when a new data folder is seeded
    int clipSeconds = 4;  // length of the episode clips made
    int clipWidth = 360;
    int clipHeight = 640;
    // Episodes as MP4 files, or also as HLS streams cut from them (AES-128 encrypted with hlsEncrypt).
    enum class Media { Mp4, Hls };
    Media media = Media::Mp4;
    bool hlsEncrypt = false;
    int mediaTtlSeconds = 3600;  // lifetime of a signed media address
    bool help = false;

    // Options, or nothing with a message in error.
    static std::optional<Options> parse(int argc, char** argv, std::string& error);
    static std::string usage();
};
