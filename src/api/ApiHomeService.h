/*
 * Declares calls without shared state that hand back a task for one request; the private
 * constructor makes instance() the way in.
 */
#pragma once

#include <QString>

#include "BannerEntity.h"
#include "BodyContentEntity.h"
#include "ContentEntity.h"
#include "ExtResult.h"
#include "SearchEntity.h"
#include "Transport.h"

// Banners, content blocks, channel lists and search.
class ApiHomeService {
public:
    static ApiHomeService& instance();

    QCoro::Task<ExtResult<BannerEntity>> getBannerList();
    QCoro::Task<ExtResult<BodyContentEntity>> getContentList();
    // Callers count the pages themselves, as no position is remembered between calls.
    QCoro::Task<ExtResult<ContentEntity>> getListByColumn(qint64 columnId, int page);
    QCoro::Task<ExtResult<SearchEntity>> getSearchList(QString keyword, int page);

private:
    ApiHomeService() = default;
};
