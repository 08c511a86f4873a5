#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <optional>

// The file chosen as the avatar, read on a pool thread. Only a regular file is opened, and without waiting:
// a FIFO, a device or a socket chosen in the file dialog never holds the window.
class AvatarFile {
public:
    // The server's limit for an uploaded picture.
    static constexpr qint64 maxBytes = 5 * 1024 * 1024;

    struct Read {
        QByteArray content;
        std::optional<QString> problem;  // why it cannot be the avatar (its toast)
    };

    // Reads `path` off the calling thread.
    static QCoro::Task<Read> read(QString path);
    // The reading itself, on the calling thread: a readable, non-empty PNG, JPEG, GIF, WebP or BMP picture
    // (by its content) of at most maxBytes, from a regular file.
    static Read readNow(const QString& path);
};
