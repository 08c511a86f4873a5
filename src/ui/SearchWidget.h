#pragma once

#include <QString>
#include <QVariantMap>

#include "ContentEntity.h"
#include "PlayletContentInfoEntity.h"
#include "PlayletInfoEntity.h"

// The texts of the search page's result column and where its taps lead.
class SearchWidget {
public:
    // The middle of the count line "共找到 N个 短剧".
    static QString resultCountText(qint64 totalCount);
    static QString emptyText(const QString& keyword);
    static QString episodeText(const PlayletInfoData& drama);

    // "/video" at one episode of a found drama.
    static QVariantMap episodeArguments(qint64 dramaId, const QString& dramaKey, const QString& dramaName,
                                        qint64 sortId, qint64 videoId);
    // "/video" from "立即打开": no index, so the video page starts at the first episode and decides its
    // locks.
    static QVariantMap openArguments(const PlayletInfoData& drama);
    // "/video" for a hot drama.
    static QVariantMap hotArguments(const PlayletContentInfoData& drama);
    // "/video" for a guess-you-like drama.
    static QVariantMap guessLikeArguments(const ContentData& drama);
};
