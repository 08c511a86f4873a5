/*
 * Adds up playing time from the timestamps passed in: observe() banks each stretch as it ends, and
 * watchedMs() adds the one still running.
 */
#include "BreakRule.h"

BreakRule::BreakRule(qint64 minuteMs) : _minuteMs(minuteMs) {}

void BreakRule::observe(bool playing, qint64 nowMs) {
    if (playing == _playingSince.has_value()) return;
    if (playing) {
        // Only the latest pause is measured: two pauses of 3 minutes do not add up to a break,
        // while a single one of exactly 5 does.
        if (_pausedSince && nowMs - *_pausedSince >= breakMinutes * _minuteMs) _watchedMs = 0;
        _pausedSince.reset();
        _playingSince = nowMs;
    } else {
        _watchedMs += nowMs - *_playingSince;
        _playingSince.reset();
        _pausedSince = nowMs;
    }
}

qint64 BreakRule::watchedMs(qint64 nowMs) const {
    return _watchedMs + (_playingSince ? nowMs - *_playingSince : 0);
}

bool BreakRule::dueAt(qint64 nowMs) const {
    return _intervalMinutes > 0 && watchedMs(nowMs) >= _intervalMinutes * _minuteMs;
}

void BreakRule::restart(qint64 nowMs) {
    _watchedMs = 0;
    if (_playingSince) _playingSince = nowMs;
}

QString BreakRule::message(int minutes) {
    return QStringLiteral("已连续观看 %1 分钟，\n起身活动一下，让眼睛歇一歇吧").arg(minutes);
}
