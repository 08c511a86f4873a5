/*
 * Declares independent lookups that share no state; each returns a task whose ExtResult the caller
 * awaits.
 */
#pragma once

#include <QString>
#include <optional>

#include "ContentEntity.h"
#include "ExtResult.h"
#include "PlayUrlEntity.h"
#include "PlayletInfoEntity.h"
#include "Transport.h"

// Drama detail, play addresses and guesses.
class ApiVideoService {
public:
    static ApiVideoService& instance();

    QCoro::Task<ExtResult<PlayletInfoEntity>> getPlayInfo(QString dramaKey);
    // An empty key is not rejected before the request.
    QCoro::Task<ExtResult<PlayUrlEntity>> getPlayUrl(QString videoKey);
    QCoro::Task<ExtResult<ContentEntity>> getLikeList();

private:
    ApiVideoService() = default;
};
