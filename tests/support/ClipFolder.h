#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "ScriptedServer.h"

// Short clips made with ffmpeg in a temporary folder and served over loopback HTTP with range requests.
class ClipFolder {
public:
    ClipFolder();

    // Makes NAME of the given length; false when ffmpeg failed.
    bool makeClip(const QString& name, double seconds);
    // Runs ffmpeg quietly with ARGUMENTS in WORKINGFOLDER; false when it failed.
    static bool runFfmpeg(const QStringList& arguments, const QString& workingFolder);
    // Writes bytes that no demuxer can read under NAME.
    void writeGarbage(const QString& name);
    QString url(const QString& name) const { return _server.url("/" + name); }
    QString folder() const { return _dir.path(); }

private:
    QTemporaryDir _dir;
    ScriptedServer _server;
};
