#include "Catalogue.h"

void Catalogue::historyAdd(const QString& keyword) {
    if (keyword.isEmpty() || _searchHistory.contains(keyword)) return;
    if (_searchHistory.size() > 3) _searchHistory.removeLast();
    _searchHistory.prepend(keyword);
    emit searchHistoryChanged();
}

void Catalogue::clearHistory() {
    _searchHistory.clear();
    hotSearchList = hotList;
    emit searchHistoryChanged();
}
