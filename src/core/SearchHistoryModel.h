#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QStringList>

// The search keywords of this run, newest first, for the search pop-up: one role, "keyword". Changed in
// place, so an open pop-up follows without being rebuilt.
class SearchHistoryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the catalogue")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { KeywordRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QStringList& keywords() const { return _keywords; }
    void prepend(const QString& keyword);
    void removeLast();
    void clear();

signals:
    void countChanged();

private:
    QStringList _keywords;
};
