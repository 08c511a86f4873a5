#pragma once

#include <QString>
#include <optional>

// When a viewer who asked for a break reminder has watched long enough without a break.
//
// Continuous play is time spent playing, by the clock: a seek or a faster speed neither adds nor takes away,
// and a drama switched in place carries the count on. A pause adds nothing; one that lasts breakMinutes is
// a break, and the count starts again when playback does. The rule lives with the video page, so leaving the
// page ends the count. The reminder is due once the count reaches the interval; the page gives it at the
// next move to another episode that happens by itself, where nobody chose to go on.
class BreakRule {
public:
    static constexpr int breakMinutes = 5;

    // `minuteMs`: how long a minute is (tests make it short).
    explicit BreakRule(qint64 minuteMs);

    // 0 turns the reminder off; the count goes on meanwhile.
    void setIntervalMinutes(int minutes) { _intervalMinutes = minutes; }
    // The player's state at `nowMs` on a steady clock; said on every change, and may be said again.
    void observe(bool playing, qint64 nowMs);
    qint64 watchedMs(qint64 nowMs) const;
    // At a move to the next episode that nobody asked for: whether to stop there and ask.
    bool dueAt(qint64 nowMs) const;
    // The viewer chose to go on: the count starts again.
    void restart(qint64 nowMs);

    // What the reminder says after `minutes` of continuous play.
    static QString message(int minutes);

private:
    qint64 _minuteMs;
    int _intervalMinutes = 0;
    qint64 _watchedMs = 0;
    std::optional<qint64> _playingSince;
    std::optional<qint64> _pausedSince;
};
