/*
 * Flattens the page's optional record for the view: a missing record or field reads as an empty
 * string, an empty list, 0 or false.
 */
#include "DramaDetail.h"

// Keeps a reference, not a copy, so the record must outlive this object.
DramaDetail::DramaDetail(const std::optional<PlayletInfoData>& record, QObject* parent)
    : QObject(parent), _record(record) {}

QString DramaDetail::title() const {
    return _record ? _record->title.value_or(QString()) : QString();
}

QString DramaDetail::coverImg() const {
    return _record ? _record->coverImg.value_or(QString()) : QString();
}

int DramaDetail::totalEp() const {
    return _record ? static_cast<int>(_record->totalEp.value_or(0)) : 0;
}

QStringList DramaDetail::tags() const {
    return _record ? QStringList(_record->tags.value_or(QList<QString>{})) : QStringList();
}

QString DramaDetail::details() const {
    return _record ? _record->details.value_or(QString()) : QString();
}

bool DramaDetail::isCollect() const {
    return _record && _record->isCollect.value_or(false);
}
