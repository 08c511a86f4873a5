/*
 * Presents an optional banner row and the section rows to QML as one list. The banner row exists
 * only as a flag, not as an entry of _sections, so while the flag is set a row number is one more
 * than its section index. setRows, rowCount and data each apply that shift and must agree on it.
 */
#include "FeaturedRowModel.h"

FeaturedRowModel::FeaturedRowModel(QObject* parent) : QAbstractListModel(parent) {}

void FeaturedRowModel::setRows(bool slideshow, const QList<BodyContentData>& sections) {
    // Only the flag and the number of sections are compared, so different sections in equal number
    // also reuse the rows.
    if (slideshow == _slideshow && sections.size() == _sections.size()) {
        const int first = _slideshow ? 1 : 0;
        for (qsizetype row = 0; row < sections.size(); ++row) {
            Section& shown = _sections[row];
            const BodyContentData& section = sections[row];
            // The pointer behind CoversRole stays the same, so new covers need no dataChanged from
            // this model.
            shown.covers->reset(section.contentList.value_or(QList<ContentData>()));
            const QString label = section.label.value_or(QString());
            const QString icon = section.icon.value_or(QString());
            if (label == shown.label && icon == shown.icon) continue;
            shown.label = label;
            shown.icon = icon;
            emit dataChanged(index(first + int(row)), index(first + int(row)), {LabelRole, IconRole});
        }
        return;
    }
    beginResetModel();
    // The views of the old rows let go of their cover models once the reset is through.
    for (const Section& old : std::as_const(_sections)) old.covers->deleteLater();
    _sections.clear();
    _slideshow = slideshow;
    for (const BodyContentData& section : sections) {
        // Parented to this model because Section holds a bare pointer: clearing the list frees no
        // cover model.
        auto* covers = new CoverListModel(this);
        covers->reset(section.contentList.value_or(QList<ContentData>()));
        _sections.append({section.label.value_or(QString()), section.icon.value_or(QString()), covers});
    }
    endResetModel();
    // Going from a slideshow with 2 sections to 3 sections without one keeps count at 3 but
    // changes sectionCount, which shares this signal.
    emit countChanged();
}

int FeaturedRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_sections.size()) + (_slideshow ? 1 : 0);
}

QVariant FeaturedRowModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    // With the slideshow, row 0 gives -1 and row 3 gives 2; without it, row 0 gives 0.
    const int sectionIndex = index.row() - (_slideshow ? 1 : 0);
    if (role == SlideshowRole) return sectionIndex < 0;
    if (role == SectionIndexRole) return sectionIndex;
    // The banner row has to return in this block, since -1 must not index _sections below.
    if (sectionIndex < 0) {
        if (role == LabelRole || role == IconRole) return QString();
        if (role == CoversRole) return QVariant::fromValue<CoverListModel*>(nullptr);
        if (role == RankingRole) return false;
        return {};
    }
    const Section& section = _sections[sectionIndex];
    switch (role) {
        case LabelRole:
            return section.label;
        case IconRole:
            return section.icon;
        case CoversRole:
            return QVariant::fromValue(section.covers);
        case RankingRole:
            // Chosen by position alone.
            return sectionIndex == 0;
        default:
            return {};
    }
}

QHash<int, QByteArray> FeaturedRowModel::roleNames() const {
    return {{SlideshowRole, "slideshow"},
            {LabelRole, "label"},
            {IconRole, "icon"},
            {CoversRole, "covers"},
            {SectionIndexRole, "sectionIndex"},
            {RankingRole, "ranking"}};
}
