/*
 * Maps the calls to GET requests through ApiBase, with numbers turned into query strings and the
 * task returned without being awaited here.
 */
#include "ApiHomeService.h"

#include "ApiBase.h"

ApiHomeService& ApiHomeService::instance() {
    static ApiHomeService service;
    return service;
}

QCoro::Task<ExtResult<BannerEntity>> ApiHomeService::getBannerList() {
    return ApiBase<BannerEntity>().get(Config::apiHost("/app-api/business/home/theater/getBannerList"));
}

QCoro::Task<ExtResult<BodyContentEntity>> ApiHomeService::getContentList() {
    return ApiBase<BodyContentEntity>().get(Config::apiHost("/app-api/business/home/theater/getContentList"));
}

// The page size is fixed at 18 and the page is not range-checked: (5, 2) gives columnId=5, page=2,
// size=18.
QCoro::Task<ExtResult<ContentEntity>> ApiHomeService::getListByColumn(qint64 columnId, int page) {
    return ApiBase<ContentEntity>().get(
        Config::apiHost("/app-api/business/home/playlet/getListByColumn"),
        {{"columnId", QString::number(columnId)}, {"page", QString::number(page)}, {"size", "18"}});
}

// An empty keyword is not filtered out; it still makes a request.
QCoro::Task<ExtResult<SearchEntity>> ApiHomeService::getSearchList(QString keyword, int page) {
    return ApiBase<SearchEntity>().get(
        Config::apiHost("/app-api/business/search/playlet/getSearchListV2"),
        {{"keyword", keyword}, {"page", QString::number(page)}, {"size", "18"}});
}
