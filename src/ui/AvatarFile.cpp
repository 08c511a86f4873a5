#include "AvatarFile.h"

#include <qcoro/qcorofuture.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString unreadable = QStringLiteral("图片文件不存在或无法读取");

AvatarFile::Read problem(QString text) {
    return AvatarFile::Read{{}, std::move(text)};
}

// Opens a regular file for reading, or fails: checked again on the open file, since the name may have been
// swapped for a FIFO after the first look, and opened without waiting for a writer.
bool openRegular(QFile& file, const QString& path) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
#endif
}

}  // namespace

QCoro::Task<AvatarFile::Read> AvatarFile::read(QString path) {
    const Read result = co_await QtConcurrent::run(&AvatarFile::readNow, path);
    co_return result;
}

AvatarFile::Read AvatarFile::readNow(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return problem(unreadable);
    QFile file;
    if (!openRegular(file, path)) return problem(unreadable);
    if (file.size() == 0) return problem(QStringLiteral("图片文件是空的"));
    if (file.size() > maxBytes) return problem(QStringLiteral("图片不能超过5MB"));
    Read read;
    read.content = file.read(maxBytes + 1);
    if (read.content.isEmpty()) return problem(unreadable);
    if (read.content.size() > maxBytes) return problem(QStringLiteral("图片不能超过5MB"));
    // The content decides, not the name: the server takes these five kinds.
    QBuffer buffer(&read.content);
    buffer.open(QIODevice::ReadOnly);
    static const QList<QByteArray> accepted{"png", "jpeg", "gif", "webp", "bmp"};
    if (!accepted.contains(QImageReader::imageFormat(&buffer))) {
        return problem(QStringLiteral("只能上传图片文件（PNG、JPG、GIF、WEBP、BMP）"));
    }
    return read;
}
