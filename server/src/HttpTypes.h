#pragma once

#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The server's own view of a request and an answer, so that only HttpServer.cpp sees cpp-httplib.

struct UploadedFile {
    std::string filename;
    std::string contentType;
    std::string content;
};

struct Request {
    std::string method;
    std::string path;
    std::string body;
    std::string authorization;  // the raw Authorization header
    std::string remoteAddress;
    std::map<std::string, std::string> query;
    std::multimap<std::string, UploadedFile> files;
    std::vector<std::string> captures;  // groups of the route's pattern

    std::string param(const std::string& key) const {
        auto found = query.find(key);
        return found == query.end() ? std::string() : found->second;
    }

    // A whole-number parameter; fallback when absent, nothing when present but not a number in [low, high].
    std::optional<int64_t> intParam(const std::string& key, int64_t fallback, int64_t low,
                                    int64_t high) const {
        auto found = query.find(key);
        if (found == query.end() || found->second.empty()) return fallback;
        int64_t value = 0;
        const std::string& text = found->second;
        auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (code != std::errc() || end != text.data() + text.size() || value < low || value > high)
            return std::nullopt;
        return value;
    }
};

struct Response {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    std::string filePath;  // when set, the file is sent instead of body (with range support)
};

using Handler = std::function<Response(const Request&)>;
