#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDateTime>
#include <functional>

#include "DramaGridLogic.h"

// The dramas watched in the seven days up to today.
class HistoryLogic : public DramaGridLogic {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by the user centre")
public:
    using DramaGridLogic::DramaGridLogic;

    static constexpr int pageSize = 18;

    QCoro::Task<> fetchPlayletHistory(int page);

    // The clock of the date range; tests replace it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

protected:
    QCoro::Task<> fetchPage(int page) override { return fetchPlayletHistory(page); }
    QString clearQuestion() const override { return QStringLiteral("确定清除全部观看历史吗？"); }
    QCoro::Task<ExtResult<QJsonValue>> sendClear() override;
};
