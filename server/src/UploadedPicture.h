#pragma once

#include <QtGlobal>
#include <optional>
#include <string>

// An uploaded file that really is a picture: decoded, within bounds, and stored as a fresh encoding of what
// was decoded, so nothing but pixels (no trailing payload, no metadata) reaches the uploads folder.
class UploadedPicture {
public:
    static constexpr int maxSide = 4096;
    // What is stored is bounded like what is sent: a small lossy picture can be a large lossless one.
    static constexpr qsizetype maxStoredBytes = 5 * 1024 * 1024;

    std::string content;
    std::string extension;
    std::string contentType;

    // The picture, or nothing with the reason (the answer's text) in `problem`.
    static std::optional<UploadedPicture> decode(const std::string& upload, std::string& problem);
};
