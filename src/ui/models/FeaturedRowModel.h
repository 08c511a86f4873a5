#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QList>

#include "BodyContentEntity.h"
#include "CoverListModel.h"

// The rows of the featured view, one list: the banner slideshow first when there are banners, then the
// featured sections, each with its own covers; the first section is the ranking. When the same rows come
// again, each keeps its row and its cover model, which changes in place.
class FeaturedRowModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a page controller")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(int sectionCount READ sectionCount NOTIFY countChanged)
public:
    enum Role {
        SlideshowRole = Qt::UserRole + 1,
        LabelRole,
        IconRole,
        CoversRole,
        SectionIndexRole,
        RankingRole
    };

    explicit FeaturedRowModel(QObject* parent = nullptr);

    void setRows(bool slideshow, const QList<BodyContentData>& sections);

    int sectionCount() const { return int(_sections.size()); }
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
    bool _slideshow = false;
    QList<Section> _sections;
};
