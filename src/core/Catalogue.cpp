/*
 * Holds the search history at four entries by dropping the last one before a fifth goes in front.
 */
#include "Catalogue.h"

void Catalogue::historyAdd(const QString& keyword) {
    if (keyword.isEmpty() || _history.keywords().contains(keyword)) return;
    if (_history.rowCount() > 3) _history.removeLast();
    _history.prepend(keyword);
}

void Catalogue::clearHistory() {
    hotSearchList = hotList;
    _history.clear();
}
