#pragma once

#include <QList>
#include <QString>

#include "Controller.h"
#include "ReportModel.h"

// The choices of the report dialog, and the one picked last: it stays picked for the rest of the run.
class ReportReasons : public Controller {
    Q_OBJECT
public:
    static ReportReasons* instance();

    const QList<ReportModel>& reasons() const { return _reasons; }
    QStringList titles() const;

    // Sent as the report's title.
    QString chosen = QStringLiteral("广告营销");

private:
    explicit ReportReasons(QObject* parent);

    QList<ReportModel> _reasons;
};
