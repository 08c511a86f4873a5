#include "ClipServer.h"

#include <QFile>
#include <QProcess>

ClipServer::ClipServer() {
    _server.set_mount_point("/", _dir.path().toStdString());
    _server.set_keep_alive_max_count(1);
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
}

ClipServer::~ClipServer() {
    _server.stop();
    _thread.join();
}

bool ClipServer::makeClip(const QString& name, double seconds) {
    const QString length = QString::number(seconds);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel",
                  "error",        "-y",
                  "-f",           "lavfi",
                  "-i",           "testsrc2=size=360x640:rate=25:duration=" + length,
                  "-f",           "lavfi",
                  "-i",           "sine=frequency=440:duration=" + length,
                  "-c:v",         "libx264",
                  "-preset",      "ultrafast",
                  "-pix_fmt",     "yuv420p",
                  "-c:a",         "aac",
                  "-shortest",    _dir.filePath(name)});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

void ClipServer::writeGarbage(const QString& name) {
    QFile file(_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QByteArray(64 * 1024, '\x5a'));
}

QString ClipServer::url(const QString& name) const {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(_port).arg(name);
}
