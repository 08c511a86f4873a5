/*
 * Computes the waits between retries and sorts error codes.
 */
#include "ReconnectSchedule.h"

int ReconnectSchedule::delaySeconds(int attempt) {
    if (attempt < 0) return 1;
    // Doubles by shifting: attempt 3 waits 8 seconds, attempt 4 already the steady 15.
    if (attempt < 4) return 1 << attempt;
    return steadySeconds;
}

std::chrono::milliseconds ReconnectSchedule::delay(int attempt) {
    return std::chrono::milliseconds(qint64(delaySeconds(attempt)) * millisecondsPerSecond);
}

bool ReconnectSchedule::isUnreachable(int errorCode) {
    return errorCode == -1 || errorCode == 502 || errorCode == 503 || errorCode == 504;
}
