/*
 * Generates media files with ffmpeg in a temporary folder that a local test server offers over
 * HTTP.
 */
#include "ClipFolder.h"

#include <QFile>
#include <QProcess>

ClipFolder::ClipFolder() {
    _server.serveFiles(_dir.path());
}

bool ClipFolder::runFfmpeg(const QStringList& arguments, const QString& workingFolder) {
    QProcess ffmpeg;
    ffmpeg.setWorkingDirectory(workingFolder);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    // Waits at most 60 seconds; a missing program or a time-out counts as failure too.
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

bool ClipFolder::makeClip(const QString& name, double seconds) {
    const QString length = QString::number(seconds);
    // Test picture and tone get the same length, and NAME is relative to the working folder.
    return runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=360x640:rate=25:duration=" + length, "-f", "lavfi",
                      "-i", "sine=frequency=440:duration=" + length, "-c:v", "libx264", "-preset",
                      "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", name},
                     _dir.path());
}

void ClipFolder::writeGarbage(const QString& name) {
    QFile file(_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return;
    // 64 KiB of one repeated byte.
    file.write(QByteArray(64 * 1024, '\x5a'));
}
