#pragma once

#include <httplib.h>

#include <QString>
#include <QTemporaryDir>
#include <thread>

// Short clips made with ffmpeg in a temporary folder and served over loopback HTTP with range requests.
class ClipServer {
public:
    ClipServer();
    ~ClipServer();

    // Makes NAME.mp4 of the given length; false when ffmpeg failed.
    bool makeClip(const QString& name, double seconds);
    // Writes bytes that no demuxer can read under NAME.
    void writeGarbage(const QString& name);
    QString url(const QString& name) const;

private:
    QTemporaryDir _dir;
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
};
