#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include "Controller.h"

// The paging every list of the user centre shares: page 1 when the controller is registered (the loading
// placeholder until it is answered), further pages from the list's load-more footer, the end at the first
// empty page. A subclass sends the request of a page and reports its answer.
class PagedListLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a base of the list controllers")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY pagingChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY pagingChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY pagingChanged)
public:
    using Controller::Controller;

    // Loading starts at registration, so a sub-view shown after its page's first frame loads too.
    void onInit() override;

    // Starts loading the page after the last one and returns at once; nothing while a further page is on its
    // way or after the end.
    Q_INVOKABLE void loadMore();
    // Loads page 1 again: the loading placeholder, then the list from its start.
    QCoro::Task<> reload();

    bool isLoading() const { return _isLoading; }
    bool hasMore() const { return _hasMore; }
    bool loadingMore() const { return _loadingMore; }
    int page() const { return _page; }

signals:
    void pagingChanged();

protected:
    virtual QCoro::Task<> fetchPage(int page) = 0;

    // Bookkeeping around a subclass's request. pageRequested returns the ticket of the request; an answer
    // whose ticket is no longer current (page 1 was asked again meanwhile) is dropped.
    int pageRequested(int page);
    bool isCurrent(int ticket) const { return ticket == _generation; }
    // A page answered with `rows` rows (none for an answer without a list).
    void pageAnswered(int page, qsizetype rows);
    void pageFailed();

private:
    bool _isLoading = true;
    bool _hasMore = true;
    bool _loadingMore = false;
    int _page = 1;
    int _generation = 0;
};
