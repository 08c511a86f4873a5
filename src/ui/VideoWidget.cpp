/*
 * Pure functions that turn an episode count, a drama's detail or the membership flag into the
 * texts and groups the page shows.
 */
#include "VideoWidget.h"

#include <stdexcept>

QList<QList<int>> VideoWidget::titleViewList(int count, int size) {
    // A step of 0 would never move the loop below forward.
    if (size <= 0) throw std::invalid_argument("groupSize must be positive");
    QList<QList<int>> groups;
    // With 65 episodes in groups of 30 this gives 1-30, 31-60 and 61-65; a count of 0 gives no
    // groups.
    for (int first = 1; first <= count; first += size) {
        QList<int> group;
        for (int number = first; number <= count && number < first + size; ++number) group.append(number);
        groups.append(group);
    }
    return groups;
}

QStringList VideoWidget::titlesList(int count, int size) {
    QStringList labels;
    // Each group holds at least one number, so first() and last() are valid.
    for (const QList<int>& group : titleViewList(count, size))
        labels.append(QStringLiteral("%1-%2").arg(group.first()).arg(group.last()));
    return labels;
}

QString VideoWidget::playerTitle(const std::optional<PlayletInfoData>& detail, int currentIndex) {
    if (!detail || !detail->title) return {};
    return *detail->title + QStringLiteral(" 第") + QString::number(currentIndex + 1) + QStringLiteral("集");
}

QString VideoWidget::memberTipCaption(bool isVip) {
    return isVip ? QStringLiteral("已是会员，看精彩视频") : QStringLiteral("开通VIP会员免费看");
}
