#pragma once

#include <QList>
#include <QString>
#include <optional>

// Where each episode was last seen on this machine, in a small file beside the preferences (never in the
// session record). Bounded: the newest entries are kept. The file is replaced whole or not at all; the first
// save the disk refuses in a run is told to the user, and later saves try again.
class PlayPositionStore {
public:
    struct Entry {
        qint64 videoId = 0;
        qint64 seconds = 0;
        qint64 duration = 0;  // 0 when the player did not know it
    };

    static constexpr int capacity = 200;
    static inline const QString key = QStringLiteral("_playPositions");

    static PlayPositionStore& instance();

    std::optional<Entry> find(qint64 videoId) const;
    // Kept in memory as the newest entry; save() writes.
    void record(qint64 videoId, qint64 seconds, qint64 duration);
    // True when the entries are on the disk.
    bool save();
    // Reads the file again (tests, and a second instance's writes).
    void reload();
    const QList<Entry>& entries() const { return _entries; }

    // The store file; empty for the platform's default location beside the preferences. Tests point it
    // elsewhere.
    static inline QString storePath;

private:
    PlayPositionStore();

    QList<Entry> _entries;  // newest first
    bool _dirty = false;
    bool _toldSaveFailed = false;
};
