#include "TestDisk.h"

#include <sched.h>
#include <sys/mount.h>

#include <QDir>
#include <QFile>

namespace {
bool privateMounts = false;
}

bool TestDisk::enterPrivateMounts() {
    // Mounts made from here on are this process's own and vanish with it.
    privateMounts =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return privateMounts;
}

bool TestDisk::available() {
    return privateMounts;
}

TestDisk::TestDisk(const QString& folder, qint64 bytes) : _folder(folder) {
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    _mounted = privateMounts &&
               ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

TestDisk::~TestDisk() {
    if (_mounted) ::umount2(QFile::encodeName(_folder).constData(), MNT_DETACH);
}

void TestDisk::fill(qint64 leaveFree) {
    QFile filler(_folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    filler.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Large blocks first, then single bytes for what is left.
    for (const int size : {4096, 1}) {
        const QByteArray block(size, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    if (leaveFree > 0) filler.resize(qMax<qint64>(0, filler.size() - leaveFree));
}

void TestDisk::makeReadOnly() {
    ::mount(nullptr, QFile::encodeName(_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
}
