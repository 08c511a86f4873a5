#pragma once

#include <QString>
#include <optional>

#include "CommonEntity.h"
#include "ExtResult.h"
#include "MenuEntity.h"
#include "OrderedJson.h"
#include "PlayletContentInfoEntity.h"
#include "Transport.h"

// Tracking, favourites, reports, the hot list, channels, watch records and the file upload.
class ApiCommonService {
public:
    static ApiCommonService& instance();

    QCoro::Task<ExtResult<CommonBoolEntity>> handleMarkClick(OrderedJson event);
    QCoro::Task<ExtResult<CommonStringEntity>> handleCollect(qint64 dramaId);
    QCoro::Task<ExtResult<CommonStringEntity>> handleReportVideo(QString content, qint64 dramaId,
                                                                 std::optional<QString> title);
    QCoro::Task<ExtResult<CommonStringEntity>> handleViewWatchedSubmit(qint64 videoId, qint64 dramaId);
    QCoro::Task<ExtResult<PlayletContentInfoEntity>> getHotList();
    QCoro::Task<ExtResult<MenuEntity>> getChannelList();
    // A file that cannot be read fails before anything is sent. `content`, when given, is the file's bytes
    // read beforehand (off the window's thread): the file is then not opened again.
    QCoro::Task<ExtResult<CommonStringEntity>> uploadFile(QString filePath, QByteArray content = {});

private:
    ApiCommonService() = default;
};
