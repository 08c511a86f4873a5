#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QList>
#include <QString>

// One line of the purchase and coin usage records: a first line, a dimmed second line (may be empty) and the
// amount on the right.
struct RecordRow {
    QString first;
    QString second;
    QString amount;

    bool operator==(const RecordRow&) const = default;
};

// Rows of a record list; a later page is inserted after the rows already shown.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by its list's controller")
public:
    enum Role { FirstRole = Qt::UserRole + 1, SecondRole, AmountRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset(const QList<RecordRow>& rows);
    void append(const QList<RecordRow>& rows);
    const QList<RecordRow>& rows() const { return _rows; }

private:
    QList<RecordRow> _rows;
};
