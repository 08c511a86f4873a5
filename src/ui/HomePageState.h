#pragma once

#include <QList>
#include <QString>

#include "BannerEntity.h"
#include "BodyContentEntity.h"
#include "ContentEntity.h"
#include "MenuEntity.h"
#include "PlayletContentInfoEntity.h"

// What the home page shows: the featured view (columnId 0) or one channel's paged grid.
struct HomePageState {
    // One per channel: its id and whether the list's load of that channel is under way.
    struct LoadController {
        qint64 id = 0;
        bool loading = false;
    };

    QString title;
    bool isFirst = true;
    qint64 columnId = 0;
    int page = 1;
    bool hasMore = true;
    QList<MenuData> menuList;
    QList<BannerData> bannerList;
    QList<BodyContentData> sectionList;
    QList<ContentData> columnList;
    QList<PlayletContentInfoData> historyList;
    bool showHistory = true;
    bool isLoading = true;
    QList<LoadController> loadControllers;
    QString searchController;
};
