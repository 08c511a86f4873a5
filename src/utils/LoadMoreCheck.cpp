#include "LoadMoreCheck.h"

bool LoadMoreCheck::wantsNextPage(const View& view, const Paging& paging) {
    if (!paging.enableLoad || paging.loading || view.count <= 0) return false;
    const qreal rowsEnd = view.contentHeight - view.footerHeight;
    return view.top + view.height >= rowsEnd - paging.threshold;
}

bool LoadMoreCheck::wantsNextPage(QQuickItem* list) const {
    if (!list) return false;
    const auto real = [list](const char* name) { return list->property(name).toReal(); };
    const auto* footer = list->property("footerItem").value<QQuickItem*>();
    const View view{list->property("count").toInt(), real("contentY") - real("originY"), list->height(),
                    real("contentHeight"), footer ? footer->height() : 0};
    return wantsNextPage(view, {m_enableLoad, m_loading, m_threshold});
}
