/*
 * Keeps the paging state around a subclass's requests: pageRequested opens one, and pageAnswered
 * or pageFailed closes it.
 */
#include "PagedListLogic.h"

void PagedListLogic::onInit() {
    fetchPage(1);
}

void PagedListLogic::loadMore() {
    if (!_hasMore || _loadingMore || _isLoading) return;
    _loadingMore = true;
    emit pagingChanged();
    fetchPage(_page + 1);
}

QCoro::Task<> PagedListLogic::reload() {
    return fetchPage(1);
}

int PagedListLogic::pageRequested(int page) {
    if (page != 1) return _generation;
    // Tickets handed out earlier become stale here, so a late page 3 can be told apart from the
    // restarted list.
    ++_generation;
    _isLoading = true;
    _loadingMore = false;
    emit pagingChanged();
    return _generation;
}

void PagedListLogic::pageAnswered(int page, qsizetype rows) {
    if (page == 1) {
        _page = 1;
        _hasMore = rows > 0;
    } else if (rows > 0) {
        // The page number advances only on an answer with rows, so after a failed page 3 loadMore
        // asks for page 3 again.
        ++_page;
    } else {
        _hasMore = false;
    }
    _isLoading = false;
    _loadingMore = false;
    emit pagingChanged();
}

void PagedListLogic::pageFailed() {
    // The placeholder and the footer end; what was loaded stays, and the footer can ask again.
    _isLoading = false;
    _loadingMore = false;
    emit pagingChanged();
}
