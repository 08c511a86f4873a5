#pragma once

#include <QList>
#include <QString>

#include "ContentEntity.h"
#include "PlayletContentInfoEntity.h"
#include "PlayletInfoEntity.h"
#include "SearchEntity.h"

// State of the search page.
struct SearchState {
    // A first-page search is under way.
    bool isLoading = true;
    // The keyword in the top bar's search box on this page.
    QString searchController;
    QList<PlayletContentInfoData> hotList;
    QList<ContentData> guessLikeList;
    // The last search answer's data; its totalCount is shown.
    SearchData searchData;
    // The dramas found so far, all pages in order.
    QList<PlayletInfoData> resultList;
    // The last page loaded.
    int page = 1;
    bool hasMore = true;
    // The keyword whose results are on screen: later pages continue it, whatever the box holds now.
    QString keyword;
    // A later page is on its way (the load-more footer spins).
    bool loadingMore = false;
};
