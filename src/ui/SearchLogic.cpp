#include "SearchLogic.h"

#include <QLoggingCategory>
#include <QPointer>

#include "ApiCommonService.h"
#include "ApiHomeService.h"
#include "AppControl.h"
#include "EpisodeUnlock.h"
#include "GuessLikeList.h"
#include "Router.h"
#include "SearchWidget.h"

Q_LOGGING_CATEGORY(lcSearch, "tangliguo.search", QtWarningMsg)

namespace {
const QString searchView = QStringLiteral("search_view");
}  // namespace

SearchLogic::SearchLogic(QObject* parent)
    : Controller(parent), _appControl(AppControl::instance()), _guessLike(new GuessLikeModel(this)) {
    connect(this, &Controller::refreshed, this, [this](const QString& id) {
        if (id == searchView) emit resultsChanged();
    });
}

void SearchLogic::onInit() {
    connect(_appControl->session(), &Session::loginStateViewUpdate, this, [this] { update({searchView}); });
    getHotList();
    getGuessLikeList();
    setSearchText(Router::instance().arguments().value(QStringLiteral("text")).toString());
    getSearchList(state.searchController, 1);
}

void SearchLogic::getHotList() {
    // The returned task is dropped on purpose: a QCoro task starts running when called and carries
    // on without being awaited.
    _getHotList();
}

QCoro::Task<> SearchLogic::_getHotList() {
    QPointer<SearchLogic> self(this);
    const ExtResult<PlayletContentInfoEntity> result = co_await ApiCommonService::instance().getHotList();
    if (!self) co_return;
    // A failed or empty answer keeps the list there is; nothing is shown.
    if (result.hasError() || !result.data().data || result.data().data->isEmpty()) co_return;
    state.hotList = *result.data().data;
    emit hotListChanged();
}

void SearchLogic::getGuessLikeList() {
    _getGuessLikeList();
}

QCoro::Task<> SearchLogic::_getGuessLikeList() {
    QPointer<SearchLogic> self(this);
    const std::optional<QList<ContentData>> list = co_await GuessLikeList::load();
    if (!self || !list) co_return;
    state.guessLikeList = *list;
    _guessLike->setList(state.guessLikeList);
}

void SearchLogic::search() {
    getSearchList(state.searchController, 1);
}

void SearchLogic::loadMore() {
    // Lets one later page load at a time, and none during a new search. The next page is asked for
    // with the keyword of the results on screen, not the box's text, which may have been edited
    // since.
    if (state.isLoading || state.loadingMore || !state.hasMore) return;
    getSearchList(state.keyword, state.page + 1);
}

void SearchLogic::getSearchList(QString keyword, int page) {
    _getSearchList(std::move(keyword), page);
}

QCoro::Task<> SearchLogic::_getSearchList(QString keyword, int page) {
    QPointer<SearchLogic> self(this);
    _appControl->onEnterPage(QStringLiteral("search-") + keyword, QStringLiteral("search"));
    const bool first = page == 1;
    if (first) {
        ++_searchSerial;
        _setLoading(true);
        _setLoadingMore(false);
    } else {
        _setLoadingMore(true);
    }
    const int serial = _searchSerial;
    qCInfo(lcSearch) << "search page" << page;
    const ExtResult<SearchEntity> result = co_await ApiHomeService::instance().getSearchList(keyword, page);
    // A newer search has started since: this answer belongs to results no longer on screen.
    if (!self || serial != _searchSerial) co_return;
    if (result.hasError()) {
        // The results on screen stay; the footer may be scrolled to again. With none on screen the empty
        // view names the keyword just searched.
        if (first && state.resultList.isEmpty() && state.keyword != keyword) {
            state.keyword = keyword;
            emit resultsChanged();
        }
        if (first) _setLoading(false);
        _setLoadingMore(false);
        co_return;
    }
    const std::optional<SearchData>& data = result.data().data;
    const QList<PlayletInfoData> found =
        data ? data->list.value_or(QList<PlayletInfoData>{}) : QList<PlayletInfoData>{};
    if (first) {
        // An answer without data reads as no match: the placeholder ends and the empty view shows.
        state.keyword = keyword;
        state.searchData = data.value_or(SearchData{});
        state.page = 1;
        state.resultList = found;
        state.hasMore = !found.isEmpty();
        _results.reset(found);
        emit resultsChanged();
        _setLoading(false);
        co_return;
    }
    _setLoadingMore(false);
    if (!data) co_return;
    state.searchData = *data;
    if (found.isEmpty()) {
        state.hasMore = false;
    } else {
        state.page += 1;
        state.resultList.append(found);
        _results.append(found);
    }
    emit resultsChanged();
}

void SearchLogic::tapEpisode(int row, int episode) {
    if (row < 0 || row >= state.resultList.size()) return;
    // Copied, as are the values below, so that a later search replacing the results cannot change
    // what a pending purchase or dialog refers to.
    const PlayletInfoData drama = state.resultList[row];
    const QList<PlayletInfoVideos> videos = drama.videos.value_or(QList<PlayletInfoVideos>{});
    if (episode < 0 || episode >= videos.size()) return;
    const PlayletInfoVideos& video = videos[episode];
    const qint64 dramaId = drama.dramaId.value_or(0);
    const QString dramaKey = drama.dramaKey.value_or(QString());
    const QString dramaName = drama.title.value_or(QString());
    const qint64 sortId = video.sortId.value_or(1);
    const qint64 videoId = video.videoId.value_or(0);
    const QString videoKey = video.videoKey.value_or(QString());
    switch (EpisodeUnlock::decide(*_appControl, video, drama.chargeMode.value_or(0))) {
        case EpisodeUnlock::Action::Play:
            Router::instance().replace(
                QStringLiteral("/video"),
                SearchWidget::episodeArguments(dramaId, dramaKey, dramaName, sortId, videoId));
            return;
        case EpisodeUnlock::Action::Login:
            _appControl->showLoginDialog();
            return;
        case EpisodeUnlock::Action::Purchase:
            purchaseEpisode(dramaId, dramaKey, dramaName, sortId, videoId, videoKey);
            return;
        case EpisodeUnlock::Action::LockDialog: {
            QPointer<SearchLogic> self(this);
            // The dialog may outlive the page, so the action checks for it first and reports "not
            // bought" when it is gone.
            EpisodeUnlock::showLockDialog(
                *_appControl, drama, video, [self, dramaId, dramaKey, dramaName, sortId, videoId, videoKey] {
                    if (!self) return EpisodeUnlock::notBought();
                    return self->_purchaseEpisode(dramaId, dramaKey, dramaName, sortId, videoId, videoKey);
                });
            return;
        }
    }
}

void SearchLogic::purchaseEpisode(qint64 dramaId, QString dramaKey, QString dramaName, qint64 index,
                                  qint64 videoId, QString videoKey) {
    _purchaseEpisode(dramaId, std::move(dramaKey), std::move(dramaName), index, videoId, std::move(videoKey));
}

QCoro::Task<bool> SearchLogic::_purchaseEpisode(qint64 dramaId, QString dramaKey, QString dramaName,
                                                qint64 index, qint64 videoId, QString videoKey) {
    QPointer<SearchLogic> self(this);
    const bool bought = co_await EpisodeUnlock::purchase(videoKey);
    // Bought or refused, the balance on the server is the one the next decision needs, also when the search
    // page has gone meanwhile.
    if (AppControl* app = AppControl::instance()) app->session()->getUserInfo(false);
    if (!self || !bought) co_return bought;
    Router::instance().replace(QStringLiteral("/video"),
                               SearchWidget::episodeArguments(dramaId, dramaKey, dramaName, index, videoId));
    co_return true;
}

void SearchLogic::tapOpen(int row) {
    if (row < 0 || row >= state.resultList.size()) return;
    Router::instance().replace(QStringLiteral("/video"), SearchWidget::openArguments(state.resultList[row]));
}

void SearchLogic::tapHot(int index) {
    if (index < 0 || index >= state.hotList.size()) return;
    Router::instance().replace(QStringLiteral("/video"), SearchWidget::hotArguments(state.hotList[index]));
}

void SearchLogic::tapGuessLike(int index) {
    if (index < 0 || index >= state.guessLikeList.size()) return;
    Router::instance().replace(QStringLiteral("/video"),
                               SearchWidget::guessLikeArguments(state.guessLikeList[index]));
}

void SearchLogic::setSearchText(const QString& text) {
    if (state.searchController == text) return;
    state.searchController = text;
    emit searchTextChanged();
}

QString SearchLogic::countText() const {
    // The total reported by the server, which can exceed the number of rows loaded so far.
    return SearchWidget::resultCountText(state.searchData.totalCount.value_or(0));
}

QString SearchLogic::emptyText() const {
    return SearchWidget::emptyText(state.keyword);
}

QStringList SearchLogic::hotTitles() const {
    QStringList titles;
    for (const PlayletContentInfoData& drama : state.hotList) titles.append(drama.title.value_or(QString()));
    return titles;
}

void SearchLogic::_setLoading(bool loading) {
    if (state.isLoading == loading) return;
    state.isLoading = loading;
    emit isLoadingChanged();
}

void SearchLogic::_setLoadingMore(bool loading) {
    if (state.loadingMore == loading) return;
    state.loadingMore = loading;
    emit loadingMoreChanged();
}
