#include "UploadedPicture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

// The kinds the client offers, by their first bytes; the name and the declared type are not trusted.
std::optional<QByteArray> formatOf(const std::string& content) {
    if (content.starts_with("\x89PNG\r\n\x1a\n")) return "png";
    if (content.starts_with("\xff\xd8\xff")) return "jpeg";
    if (content.starts_with("GIF87a") || content.starts_with("GIF89a")) return "gif";
    if (content.size() >= 12 && content.starts_with("RIFF") && content.compare(8, 4, "WEBP") == 0)
        return "webp";
    if (content.starts_with("BM")) return "bmp";
    return std::nullopt;
}

}  // namespace

std::optional<UploadedPicture> UploadedPicture::decode(const std::string& upload, std::string& problem) {
    const auto format = formatOf(upload);
    if (!format) {
        problem = "只能上传图片文件";
        return std::nullopt;
    }
    QByteArray bytes = QByteArray::fromRawData(upload.data(), static_cast<qsizetype>(upload.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, *format);
    // The size comes from the header: a small file may announce a picture far too large to decode.
    const QSize size = reader.size();
    if (size.width() > maxSide || size.height() > maxSide) {
        problem = "图片尺寸过大";
        return std::nullopt;
    }
    const QImage picture = reader.read();
    if (picture.isNull()) {
        problem = "图片已损坏，无法识别";
        return std::nullopt;
    }
    // Photos stay photos; everything else (drawings, transparency, the first frame of a GIF) becomes PNG.
    const bool photo = *format == "jpeg";
    QByteArray encoded;
    QBuffer out(&encoded);
    out.open(QIODevice::WriteOnly);
    if (!picture.save(&out, photo ? "JPEG" : "PNG", photo ? 90 : -1)) {
        problem = "图片已损坏，无法识别";
        return std::nullopt;
    }
    if (encoded.size() > maxStoredBytes) {
        problem = "图片不能超过5MB";
        return std::nullopt;
    }
    return UploadedPicture{encoded.toStdString(), photo ? "jpg" : "png", photo ? "image/jpeg" : "image/png"};
}
