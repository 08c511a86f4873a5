#include "AppControl.h"

#include <QJsonObject>
#include <QQmlEngine>

#include "ControllerRegistry.h"
#include "JsonConvert.h"
#include "MarkUtils.h"

namespace {
const char* const reasonTitles[] = {"广告营销",           "时政敏感",       "色情低俗",     "血腥暴力",
                                    "文不对题",           "赌博诈骗",       "版权侵犯",     "违法违禁",
                                    "网络谣言和虚假信息", "未成年不良信息", "历史虚无主义", "其他"};
}  // namespace

AppControl::AppControl(QObject* parent) : Controller(parent) {
    int index = 0;
    for (const char* title : reasonTitles) {
        const QJsonObject json{{QStringLiteral("title"), QString::fromUtf8(title)},
                               {QStringLiteral("index"), index++}};
        reportReasons.append(JsonConvert::fromJsonAsT<ReportModel>(json).value_or(ReportModel{}));
    }
}

AppControl* AppControl::instance() {
    return ControllerRegistry::instance().find<AppControl>();
}

AppControl* AppControl::create(QQmlEngine*, QJSEngine*) {
    AppControl* control = instance();
    QQmlEngine::setObjectOwnership(control, QQmlEngine::CppOwnership);
    return control;
}

void AppControl::setContinuousPlay(bool on) {
    if (_continuousPlay == on) return;
    _continuousPlay = on;
    emit continuousPlayChanged();
}

void AppControl::setAutoUnlock(bool on) {
    if (_autoUnlock == on) return;
    _autoUnlock = on;
    emit autoUnlockChanged();
}

void AppControl::onReady() {
    _store.getVIPList();
    _store.getCoinList();
}

void AppControl::onEnterPage(const QString& pageId, const QString& pageName) {
    const QString previousId = currentPageId;
    const QString previousName = currentPageName;
    const QDateTime enteredAt = _session.now();
    const qint64 liveTime = startTime ? startTime->msecsTo(enteredAt) : 0;
    currentPageName = pageName;
    currentPageId = pageId;
    startTime = enteredAt;
    MarkUtils::selfPageLog(1, QString(), liveTime, previousId, previousName);
    MarkUtils::selfPageLog(0, previousName, 0, pageId, pageName);
}
