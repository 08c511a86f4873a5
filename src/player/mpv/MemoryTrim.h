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
    // A file starting, or an engine preparing the next one, allocates and frees in a burst of about a
    // second; what it freed goes back this long after, not at the next round.
    static constexpr int settleMs = 1000;

    explicit MemoryTrim(QObject* parent = nullptr);

    // Hands the free pages back once, on a pool thread: trimming walks every pool, a few milliseconds.
    static void trimSoon();

    // Starting also trims once the start has settled.
    void setActive(bool active);
    bool active() const { return _timer.isActive(); }
    // Trims once, settleMs from now (again from now when called meanwhile).
    void settle();

private:
    QTimer _timer;
    QTimer _settle;
};
