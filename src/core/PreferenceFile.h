#pragma once

#include <QList>
#include <QString>
#include <utility>

// One small preference file in the INI form of the platform's preference store, which reads it. Written
// whole: a temporary file beside it, every byte checked and flushed to the disk, then renamed over it, so the
// file on disk is the old one or the new one, never a part. The store's own save is not used for writing:
// on Qt 6.4 it reports success and leaves an empty file when a nearly full disk refuses its last bytes.
class PreferenceFile {
public:
    using Values = QList<std::pair<QString, QString>>;

    // `path`, or the user's file of this name in the app's configuration folder when `path` is empty.
    PreferenceFile(const QString& path, const QString& name);

    const QString& path() const { return _path; }
    // The text stored under `key`; empty when it is absent or the file cannot be read.
    QString value(const QString& key) const;
    // Replaces the file by these keys (plain names) and their texts; false when the disk refused it, and
    // then the old file is as it was.
    bool write(const Values& values) const;

private:
    QString _path;
};
