#pragma once

#include <QString>
#include <QTemporaryDir>

// A test's own preference file and sealing-key file (no secret store), and no controller, page or
// deployment value left over from an earlier test. Hold one as a fixture member after the fixture's servers:
// it cleans up before the test's own set-up, and again when the test ends, before those servers stop.
class CleanState {
public:
    CleanState();
    ~CleanState();
    CleanState(const CleanState&) = delete;
    CleanState& operator=(const CleanState&) = delete;

    // The test's own folder, and a path in it.
    QString folder() const { return _dir.path(); }
    QString filePath(const QString& name) const;

    // No controller, page or deployment value left over.
    static void reset();

private:
    QTemporaryDir _dir;
};
