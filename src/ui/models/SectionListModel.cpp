/*
 * Feeds page sections, each a label, an icon and a model of covers, to item views. setSections
 * either patches the rows in place, when the number of sections is unchanged, or rebuilds them all
 * within a model reset; data then serves each row by role.
 */
#include "SectionListModel.h"

SectionListModel::SectionListModel(QObject* parent) : QAbstractListModel(parent) {}

void SectionListModel::setSections(const QList<BodyContentData>& sections) {
    // Only the count decides, and rows are matched by position: three sections replaced by three
    // others reuse the three cover models, while three replaced by four rebuild every row.
    if (sections.size() == _sections.size()) {
        for (qsizetype row = 0; row < sections.size(); ++row) {
            Section& shown = _sections[row];
            const BodyContentData& section = sections[row];
            shown.covers->reset(section.contentList.value_or(QList<ContentData>()));
            const QString label = section.label.value_or(QString());
            const QString icon = section.icon.value_or(QString());
            if (label == shown.label && icon == shown.icon) continue;
            shown.label = label;
            shown.icon = icon;
            // CoversRole is left out because the row keeps the same model pointer; new covers are
            // announced by that model itself.
            emit dataChanged(index(int(row)), index(int(row)), {LabelRole, IconRole});
        }
        return;
    }
    beginResetModel();
    // The views of the old rows let go of their cover models once the reset is through.
    for (const Section& old : std::as_const(_sections)) old.covers->deleteLater();
    // The rows hold the pointers to the cover models, so deletion has to be scheduled before the
    // list is cleared.
    _sections.clear();
    for (const BodyContentData& section : sections) {
        auto* covers = new CoverListModel(this);
        covers->reset(section.contentList.value_or(QList<ContentData>()));
        _sections.append({section.label.value_or(QString()), section.icon.value_or(QString()), covers});
    }
    endResetModel();
    // Emitted on this path alone, since patching in place leaves the count as it was.
    emit countChanged();
}

int SectionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_sections.size());
}

QVariant SectionListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Section& section = _sections[index.row()];
    switch (role) {
        case LabelRole:
            return section.label;
        case IconRole:
            return section.icon;
        case CoversRole:
            return QVariant::fromValue(section.covers);
        default:
            return {};
    }
}

QHash<int, QByteArray> SectionListModel::roleNames() const {
    return {{LabelRole, "label"}, {IconRole, "icon"}, {CoversRole, "covers"}};
}
