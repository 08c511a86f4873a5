/*
 * Estimates the time to the end of a drama by filling gaps in the known lengths with their mean,
 * and words the result.
 */
#include "DramaTimeLeft.h"

#include <algorithm>

std::optional<qint64> DramaTimeLeft::seconds(const QList<qint64>& lengths, int index,
                                             qint64 positionSeconds) {
    if (index < 0 || index >= lengths.size()) return std::nullopt;
    qint64 known = 0;
    qint64 total = 0;
    for (qint64 length : lengths) {
        if (length <= 0) continue;
        ++known;
        total += length;
    }
    if (known == 0) return std::nullopt;
    // Whole seconds: lengths 100, 0 and 201 give a mean of 150, so 40 seconds into the first, 60 +
    // 150 + 201 = 411 are left.
    const qint64 mean = total / known;
    const auto lengthOf = [&](int i) { return lengths[i] > 0 ? lengths[i] : mean; };
    // A position beyond the length, possible when that is only the mean, leaves 0 instead of
    // eating into later episodes.
    qint64 left = std::max<qint64>(0, lengthOf(index) - std::max<qint64>(0, positionSeconds));
    for (int i = index + 1; i < lengths.size(); ++i) left += lengthOf(i);
    return left;
}

QString DramaTimeLeft::text(const QList<qint64>& lengths, int index, qint64 positionSeconds) {
    if (index < 0 || index >= lengths.size()) return {};
    const qint64 after = lengths.size() - index - 1;
    const QString episodes = after > 0 ? QStringLiteral("还剩 %1 集").arg(after) : QStringLiteral("最后一集");
    const std::optional<qint64> left = seconds(lengths, index, positionSeconds);
    if (!left) return episodes;
    // 411 seconds become 7 minutes, and 29 become 0.
    const qint64 minutes = (*left + 30) / 60;
    const QString time =
        minutes > 0 ? QStringLiteral("约 %1 分钟").arg(minutes) : QStringLiteral("不到 1 分钟");
    return episodes + QStringLiteral(" · ") + time;
}
