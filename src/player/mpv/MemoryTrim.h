#pragma once

#include <QObject>
#include <QTimer>

// While an episode plays, hands the allocator's free pages back to the system now and then. The engine's
// threads and the frames drawn free and allocate buffers all the time, and glibc keeps what comes back
// inside its pools: a playing app otherwise holds some 35 MiB of free memory.
class MemoryTrim : public QObject {
    Q_OBJECT
public:
    static constexpr int intervalMs = 5000;

    explicit MemoryTrim(QObject* parent = nullptr);

    // Hands the free pages back once, on a pool thread: trimming walks every pool, a few milliseconds.
    static void trimSoon();

    void setActive(bool active);
    bool active() const { return _timer.isActive(); }

private:
    QTimer _timer;
};
