#include "ReportReasons.h"

#include <QJsonObject>

#include "ControllerRegistry.h"
#include "JsonConvert.h"

namespace {
const char* const reasonTitles[] = {"广告营销",           "时政敏感",       "色情低俗",     "血腥暴力",
                                    "文不对题",           "赌博诈骗",       "版权侵犯",     "违法违禁",
                                    "网络谣言和虚假信息", "未成年不良信息", "历史虚无主义", "其他"};
}  // namespace

ReportReasons* ReportReasons::instance() {
    return ControllerRegistry::instance().put<ReportReasons>([] { return new ReportReasons(nullptr); });
}

ReportReasons::ReportReasons(QObject* parent) : Controller(parent) {
    int index = 0;
    for (const char* title : reasonTitles) {
        const QJsonObject json{{QStringLiteral("title"), QString::fromUtf8(title)},
                               {QStringLiteral("index"), index++}};
        _reasons.append(JsonConvert::fromJsonAsT<ReportModel>(json).value_or(ReportModel{}));
    }
}

QStringList ReportReasons::titles() const {
    QStringList titles;
    for (const ReportModel& reason : _reasons) titles.append(reason.title.value_or(QString()));
    return titles;
}
