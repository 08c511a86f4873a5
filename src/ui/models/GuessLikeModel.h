#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QList>

#include "ContentEntity.h"

// The guess-you-like tiles, as the panel of the video and search pages draws them. "换一换" replaces them
// all.
class GuessLikeModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a page controller")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        DramaIdRole = Qt::UserRole + 1,
        UnionKeyRole,
        TitleRole,
        DetailsRole,
        CoverImgRole,
        TotalEpRole
    };

    explicit GuessLikeModel(QObject* parent = nullptr);

    void setList(const QList<ContentData>& list);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<ContentData> _list;
};
