#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

#include "OrderedJson.h"

// The one sender of tracking reports: wraps an event's content in the base record (time, user,
// application, device) and posts it at once. Nothing is queued or retried; a failed report is dropped.
class MarkCacheFileUtils {
public:
    static MarkCacheFileUtils& instance();

    QCoro::Task<> addMark(QString name, int type, OrderedJson content);
    // From now on reports are dropped: the application is quitting and its event loop will not run them.
    void stop() { _stopped = true; }
    OrderedJson getBaseInfo(const QString& content, const QString& name, int type);
    // One log line: key=value pairs joined by "&". Removes the record's null entries first.
    static QString mapToString(OrderedJson& record);

    // The signed-in user's accountId in decimal, set by the user-record loaders; "" until then.
    QString userId;

private:
    bool _stopped = false;
    struct DeviceInfo {
        QString deviceId;
        QString deviceName;
        QString deviceModel;
        std::optional<int> deviceVersion;
    };

    MarkCacheFileUtils() = default;
    // Read from the system once, on first use.
    const DeviceInfo& _deviceInfo();

    std::optional<DeviceInfo> _device;
};
