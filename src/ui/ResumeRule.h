#pragma once

#include <QString>
#include <optional>

#include "PlayPositionStore.h"

// Where a drama opened again starts: the episode asked for, at the second last seen minus a little context,
// or the next episode when the last viewing reached the end.
class ResumeRule {
public:
    static constexpr qint64 rewindSeconds = 3;
    static constexpr qint64 endMarginSeconds = 5;

    enum class Start { FromZero, Resume, NextEpisode };
    struct Decision {
        Start start = Start::FromZero;
        qint64 seconds = 0;
    };

    // `nextPlayable`: a next episode exists and plays without asking (what continuous play would do).
    static Decision decide(const std::optional<PlayPositionStore::Entry>& stored, bool nextPlayable);

    // "从 mm:ss 继续播放".
    static QString hintText(qint64 seconds);
};
