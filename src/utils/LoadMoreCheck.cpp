/*
 * Judges from a view's scroll position whether the next page is due; the list overload only
 * gathers the values.
 */
#include "LoadMoreCheck.h"

bool LoadMoreCheck::wantsNextPage(const View& view, const Paging& paging) {
    if (!paging.enableLoad || paging.loading || view.count <= 0 || !view.rowsEnd) return false;
    // With rowsEnd 2000 and threshold 300, the bottom edge must reach 1700.
    return view.top + view.height >= *view.rowsEnd - paging.threshold;
}

bool LoadMoreCheck::wantsNextPage(QQuickItem* list) const {
    if (!list) return false;
    const auto* footer = list->property("footerItem").value<QQuickItem*>();
    View view{list->property("count").toInt(), list->property("contentY").toReal(), list->height()};
    if (footer) view.rowsEnd = footer->y();
    return wantsNextPage(view, {m_enableLoad, m_loading, m_threshold});
}
