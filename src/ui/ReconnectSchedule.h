#pragma once

#include <QtGlobal>
#include <chrono>

// When playback that lost its network tries again: 1, 2, 4, 8 s after the failures in a row, then every
// 15 s for as long as the page stays.
class ReconnectSchedule {
public:
    static constexpr int steadySeconds = 15;

    // Seconds to wait before try number `attempt` (0 for the first).
    static int delaySeconds(int attempt);
    // The same as a wait; tests shorten the second.
    static std::chrono::milliseconds delay(int attempt);
    static inline int millisecondsPerSecond = 1000;

    // A failed call that means the back end or the network went away (no answer, or a gateway's error),
    // rather than an answer that refuses.
    static bool isUnreachable(int errorCode);
};
