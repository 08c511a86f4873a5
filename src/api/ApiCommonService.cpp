/*
 * Turns each call into one request through a temporary ApiBase typed with the expected answer
 * entity, and returns its task for the caller to await. Paths go through Config::apiHost, and JSON
 * bodies are built here from the arguments, except for the tracking event, which is passed on as
 * received. No state is kept between calls.
 */
#include "ApiCommonService.h"

#include "ApiBase.h"

// Built on the first call; the language makes that initialisation happen once even when several
// threads arrive together.
ApiCommonService& ApiCommonService::instance() {
    static ApiCommonService service;
    return service;
}

QCoro::Task<ExtResult<CommonBoolEntity>> ApiCommonService::handleMarkClick(OrderedJson event) {
    return ApiBase<CommonBoolEntity>().post(Config::apiHost("/app-api/report/data/tracking-single"),
                                            std::move(event));
}

QCoro::Task<ExtResult<CommonStringEntity>> ApiCommonService::handleCollect(qint64 dramaId) {
    return ApiBase<CommonStringEntity>().post(
        Config::apiHost("/app-api/business/action/collect/submit"),
        OrderedJson::object({{"targetId", dramaId}, {"targetType", 1}}));
}

// A missing title keeps its "title" key, with a default-constructed OrderedJson as the value, so
// the body has the same four keys either way.
QCoro::Task<ExtResult<CommonStringEntity>> ApiCommonService::handleReportVideo(QString content,
                                                                               qint64 dramaId,
                                                                               std::optional<QString> title) {
    return ApiBase<CommonStringEntity>().post(
        Config::apiHost("/app-api/business/action/tipoff/submit"),
        OrderedJson::object({{"targetId", dramaId},
                             {"targetType", 1},
                             {"title", title ? OrderedJson(*title) : OrderedJson()},
                             {"content", content}}));
}

// The video id comes first in the arguments but is sent as subTargetId, while the drama is the
// targetId. Both are qint64, so swapped arguments would compile unnoticed.
QCoro::Task<ExtResult<CommonStringEntity>> ApiCommonService::handleViewWatchedSubmit(qint64 videoId,
                                                                                     qint64 dramaId) {
    return ApiBase<CommonStringEntity>().post(
        Config::apiHost("/app-api/business/action/view/submit"),
        OrderedJson::object({{"targetId", dramaId}, {"targetType", 1}, {"subTargetId", videoId}}));
}

QCoro::Task<ExtResult<PlayletContentInfoEntity>> ApiCommonService::getHotList() {
    return ApiBase<PlayletContentInfoEntity>().get(
        Config::apiHost("/app-api/business/search/playlet/getHotList"));
}

QCoro::Task<ExtResult<MenuEntity>> ApiCommonService::getChannelList() {
    return ApiBase<MenuEntity>().get(Config::apiHost("/app-api/business/home/baseColumn/getList"));
}

// Path and bytes are both moved into the form, under the field name "file".
QCoro::Task<ExtResult<CommonStringEntity>> ApiCommonService::uploadFile(QString filePath,
                                                                        QByteArray content) {
    return ApiBase<CommonStringEntity>().postForm(
        Config::apiHost("/app-api/system/file/upload"),
        MultipartForm{QStringLiteral("file"), std::move(filePath), std::move(content)});
}
