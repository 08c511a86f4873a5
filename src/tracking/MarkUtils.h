#pragma once

#include <QString>
#include <optional>

// One builder per tracking event kind. Each starts the report and returns at once.
class MarkUtils {
public:
    static void selfAppStartLog();
    // close: 1 leaving a page, 0 entering one; liveTime in milliseconds.
    static void selfPageLog(int close, const QString& from, qint64 liveTime, const QString& pageId,
                            const QString& pageName);
    static void selfVideoClickLog(std::optional<qint64> dramaId, std::optional<QString> dramaName,
                                  std::optional<qint64> videoId, std::optional<QString> videoName);
    // playTime in whole seconds.
    static void selfPlayLog(std::optional<qint64> dramaId, std::optional<QString> dramaName, qint64 playTime,
                            std::optional<qint64> videoId, std::optional<QString> videoName);
    static void selfPlayEndLog(std::optional<qint64> dramaId);
};
