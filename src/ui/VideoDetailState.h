#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "ContentEntity.h"
#include "PlayletInfoEntity.h"

// State of the video page. The switch record (the last… fields) copies dramaName, videoName, videoId and
// dramaId at the start of every episode or player switch: it names the episode on screen before it.
struct VideoDetailState {
    QString searchController;
    QString reportController;
    std::optional<PlayletInfoData> detail;
    QList<ContentData> guessLikeList;
    int groupIndex = 0;
    int currentIndex = 0;
    QString dramaKey;
    QString dramaName;
    std::optional<QString> videoName;
    std::optional<qint64> videoId;
    std::optional<qint64> dramaId;
    QString playUrl;
    std::optional<QString> lastDramaName;
    std::optional<QString> lastVideoName;
    std::optional<qint64> lastVideoId;
    std::optional<qint64> lastDramaId;
    // The shared player the view binds to; none until a drama loaded.
    QPointer<QObject> videoController;
};
