#pragma once

#include <QString>

// A small disk of its own (tmpfs) mounted on a folder, which a test can fill or make read-only. Mounting
// needs a private mount namespace made before any thread starts (see main.cpp); where that is refused,
// `available()` is false and the cases that need it are skipped.
class TestDisk {
public:
    // Called once from main(), before the application object: true when this process may mount.
    static bool enterPrivateMounts();
    static bool available();

    TestDisk(const QString& folder, qint64 bytes);
    ~TestDisk();
    TestDisk(const TestDisk&) = delete;
    TestDisk& operator=(const TestDisk&) = delete;

    bool mounted() const { return _mounted; }
    // Fills every free byte, as a full disk; or all but `leaveFree` bytes, as a disk about to be full.
    void fill(qint64 leaveFree = 0);
    // Remounts read-only, as a read-only disk.
    void makeReadOnly();

private:
    QString _folder;
    bool _mounted = false;
};
