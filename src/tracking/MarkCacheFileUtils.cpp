/*
 * Builds tracking records and sends them through the API service. addMark turns the event's
 * content into JSON text, lets getBaseInfo put it into a record with the time, user and device
 * fields, then has mapToString drop the null entries and produce the log line. The same record is
 * then posted, unless stop() was called before. The outcome of the post only decides which debug
 * line is written.
 */
#include "MarkCacheFileUtils.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QStringList>
#include <QSysInfo>

#include "ApiCommonService.h"
#include "Config.h"

// The report lines are diagnostics: debug level, off unless enabled by the logging rules.
Q_LOGGING_CATEGORY(lcTracking, "tangliguo.tracking", QtInfoMsg)

namespace {

// Strings come out bare, without the JSON quotes. Doubles get 17 significant digits, enough to
// read back the same value, so 0.1 prints as 0.10000000000000001. Arrays, objects and null fall
// through to their JSON text.
QString plainText(const OrderedJson& value) {
    switch (value.type()) {
        case OrderedJson::Type::String:
            return value.toString();
        case OrderedJson::Type::Integer:
            return QString::number(value.toInteger());
        case OrderedJson::Type::Double:
            return QString::number(value.toDouble(), 'g', 17);
        case OrderedJson::Type::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        default:
            return QString::fromUtf8(value.toJson());
    }
}

}  // namespace

MarkCacheFileUtils& MarkCacheFileUtils::instance() {
    static MarkCacheFileUtils utils;
    return utils;
}

const MarkCacheFileUtils::DeviceInfo& MarkCacheFileUtils::_deviceInfo() {
    if (!_device) {
        bool isNumber = false;
        // Only the part before the first dot counts: "10.15" gives 10. A version that does not
        // start with a plain number leaves the field unset, which getBaseInfo writes as null.
        const int major = QSysInfo::productVersion().section(QLatin1Char('.'), 0, 0).toInt(&isNumber);
        _device = DeviceInfo{
            QString::fromUtf8(QSysInfo::machineUniqueId()),
            QSysInfo::machineHostName(),
            QSysInfo::prettyProductName(),
            isNumber ? std::optional<int>(major) : std::nullopt,
        };
    }
    return *_device;
}

OrderedJson MarkCacheFileUtils::getBaseInfo(const QString& content, const QString& name, int type) {
    const DeviceInfo& device = _deviceInfo();
    return OrderedJson::object({
        {"type", type},
        {"name", name},
        {"time", QDateTime::currentMSecsSinceEpoch()},
        {"userId", userId},
        {"terminal", Config::terminal},
        {"appVer", Config::appVersion},
        {"appId", ""},
        {"appKey", Config::instance().appKey},
        {"deviceId", device.deviceId},
        {"os", "0"},
        {"deviceName", device.deviceName},
        {"deviceModel", device.deviceModel},
        {"deviceVersion", device.deviceVersion ? OrderedJson(*device.deviceVersion) : OrderedJson()},
        {"content", content},
    });
}

QString MarkCacheFileUtils::mapToString(OrderedJson& record) {
    // Keys are gathered first and removed afterwards, so that the record does not change while its
    // members are being walked.
    QStringList nullKeys;
    for (const auto& [key, value] : record.members()) {
        if (value.isNull()) nullKeys.append(key);
    }
    for (const QString& key : nullKeys) record.remove(key);

    QStringList pairs;
    for (const auto& [key, value] : record.members()) pairs.append(key + QLatin1Char('=') + plainText(value));
    return pairs.join(QLatin1Char('&'));
}

QCoro::Task<> MarkCacheFileUtils::addMark(QString name, int type, OrderedJson content) {
    OrderedJson record = getBaseInfo(QString::fromUtf8(content.toJson()), name, type);
    // Needed even when debug logging is off: this call also strips the nulls from the record that
    // is posted below.
    const QString line = mapToString(record);
    if (_stopped) {
        qCDebug(lcTracking).noquote() << QStringLiteral("埋点未上报（退出中）：") + line;
        co_return;
    }
    // The record is moved away here, so the log lines after it rely on the text made earlier. A
    // stop() during the wait does not affect this report.
    const auto result = co_await ApiCommonService::instance().handleMarkClick(std::move(record));
    if (result.hasSuccess()) {
        qCDebug(lcTracking).noquote() << QStringLiteral("埋点上报成功 ") + line;
    } else {
        qCDebug(lcTracking).noquote() << QStringLiteral("埋点上报失败：") + line;
    }
}
