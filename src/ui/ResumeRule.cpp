/*
 * Turns a stored position into a starting point and words its hint.
 */
#include "ResumeRule.h"

ResumeRule::Decision ResumeRule::decide(const std::optional<PlayPositionStore::Entry>& stored,
                                        bool nextPlayable) {
    if (!stored) return {};
    // A duration of 0 never counts as near the end; with 100, second 95 already does.
    const bool nearEnd = stored->duration > 0 && stored->seconds >= stored->duration - endMarginSeconds;
    if (nearEnd) return nextPlayable ? Decision{Start::NextEpisode, 0} : Decision{};
    const qint64 seconds = stored->seconds - rewindSeconds;
    // Second 3 or earlier starts from zero.
    if (seconds <= 0) return {};
    return {Start::Resume, seconds};
}

QString ResumeRule::hintText(qint64 seconds) {
    return QStringLiteral("从 %1:%2 继续播放")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
