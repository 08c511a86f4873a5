#include "PreferenceFile.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {
// As the store itself writes: plain texts as they are, others quoted (a comma would read as a list) with
// the escapes its reader undoes.
QByteArray written(const QString& text) {
    QByteArray bytes = text.toUtf8();
    // A leading "@" marks a typed value to the reader; doubled, it is the character.
    if (bytes.startsWith('@')) bytes.prepend('@');
    const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               QByteArrayView("+/=:_.-").contains(c);
    });
    if (plain) return bytes;
    QByteArray out = "\"";
    for (const char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out + '"';
}

bool flushToDisk(QFile& file) {
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return file.flush();
#endif
}

// The rename itself reaches the disk with its folder.
void flushFolder(const QString& folder) {
#ifdef Q_OS_UNIX
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    ::fsync(handle);
    ::close(handle);
#else
    Q_UNUSED(folder);
#endif
}

// Where the preference store has always kept the file of this name.
QString defaultPath(const QString& name) {
    const QString organization = QStringLiteral("tangliguo");
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return QSettings(organization, name).fileName();
#else
    // The platform's own store is no INI file there: the same form in the user's application data.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, organization, name).fileName();
#endif
}
}  // namespace

PreferenceFile::PreferenceFile(const QString& path, const QString& name)
    : _path(path.isEmpty() ? defaultPath(name) : path) {}

QString PreferenceFile::value(const QString& key) const {
    return QSettings(_path, QSettings::IniFormat).value(key).toString();
}

bool PreferenceFile::write(const Values& values) const {
    QByteArray text = "[General]\n";
    for (const auto& [key, value] : values) text += key.toUtf8() + '=' + written(value) + '\n';

    const QString folder = QFileInfo(_path).absolutePath();
    if (!QDir().mkpath(folder)) return false;
    // One name: the app runs once per user, and what a run killed here left is simply replaced.
    QFile temporary(_path + QStringLiteral(".new"));
    temporary.remove();
    // Unbuffered: a byte the disk refuses fails this write, not a close that nobody checks.
    const bool written = temporary.open(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::NewOnly) &&
                         temporary.write(text) == text.size() && flushToDisk(temporary);
    temporary.close();
    std::error_code error;
    if (written) {
        std::filesystem::rename(QFile::encodeName(temporary.fileName()).constData(),
                                QFile::encodeName(_path).constData(), error);
    }
    if (!written || error) {
        temporary.remove();
        return false;
    }
    flushFolder(folder);
    return true;
}
