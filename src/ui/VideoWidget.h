#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "PlayletInfoEntity.h"

// The decisions behind the video page's builders: episode groups, the controls title, the member tip.
class VideoWidget {
public:
    static constexpr int groupSize = 30;

    // Episode numbers 1 … count cut into consecutive groups; throws std::invalid_argument with
    // "groupSize must be positive" for a size of 0 or less.
    static QList<QList<int>> titleViewList(int count, int size);
    // "first-last" for each group.
    static QStringList titlesList(int count, int size);
    // The controls title: title + " 第" + (currentIndex + 1) + "集"; "" without a detail or a title.
    static QString playerTitle(const std::optional<PlayletInfoData>& detail, int currentIndex);
    static QString memberTipCaption(bool isVip);
};
