/*
 * Maps drama detail, play address and suggestion calls to GET requests through ApiBase, returning
 * its task without awaiting it.
 */
#include "ApiVideoService.h"

#include "ApiBase.h"

ApiVideoService& ApiVideoService::instance() {
    static ApiVideoService service;
    return service;
}

// Takes the drama's string key, while getPlayUrl takes a video's; both are QString, so the
// compiler cannot catch a mix-up.
QCoro::Task<ExtResult<PlayletInfoEntity>> ApiVideoService::getPlayInfo(QString dramaKey) {
    return ApiBase<PlayletInfoEntity>().get(Config::apiHost("/app-api/business/play/playlet/getInfo"),
                                            {{"dramaKey", dramaKey}});
}

QCoro::Task<ExtResult<PlayUrlEntity>> ApiVideoService::getPlayUrl(QString videoKey) {
    return ApiBase<PlayUrlEntity>().get(Config::apiHost("/app-api/business/play/playlet/getPlayInfo"),
                                        {{"videoKey", videoKey}});
}

// Fixed at 6 entries, with no page parameter.
QCoro::Task<ExtResult<ContentEntity>> ApiVideoService::getLikeList() {
    return ApiBase<ContentEntity>().get(Config::apiHost("/app-api/business/play/playlet/getLikeList"),
                                        {{"size", "6"}});
}
