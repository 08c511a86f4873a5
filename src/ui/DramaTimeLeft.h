#pragma once

#include <QList>
#include <QString>
#include <optional>

// What is left of a drama from the episode on screen: the episodes after it and about how many minutes to
// its end, the rest of the episode on screen included. The back end gives no lengths, so they are the ones
// the player has seen on this machine; an episode not seen yet counts as long as the mean of those seen,
// and with none seen only the episodes are counted.
class DramaTimeLeft {
public:
    // `lengths`: every episode's length in seconds, 0 when unknown. `index`: the episode on screen,
    // `positionSeconds` into it. None without any length, or with `index` outside the list.
    static std::optional<qint64> seconds(const QList<qint64>& lengths, int index, qint64 positionSeconds);

    // "还剩 7 集 · 约 12 分钟" (rounded to the nearest minute; "不到 1 分钟" below half of one), "最后一集 ·
    // …" on the last episode, or the count alone without lengths. "" with `index` outside the list.
    static QString text(const QList<qint64>& lengths, int index, qint64 positionSeconds);
};
