#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QList>

#include "BodyContentEntity.h"
#include "CoverListModel.h"

// The featured sections of the home page, each with its own covers. When the same sections come again, each
// keeps its row and its cover model, which changes in place.
class SectionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a page controller")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { LabelRole = Qt::UserRole + 1, IconRole, CoversRole };

    explicit SectionListModel(QObject* parent = nullptr);

    void setSections(const QList<BodyContentData>& sections);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Section {
        QString label;
        QString icon;
        CoverListModel* covers;
    };
    QList<Section> _sections;
};
