/*
 * Loads the home page's data and brings it to the screen in two steps: the loads write their
 * answers into state or the shared catalogue, then _refresh passes state on to the models and
 * property signals. onInit asks for the user record, and the first pageShown starts the other
 * start-up loads. state.columnId picks the view, 0 for the featured one, and also decides whether
 * a late channel answer is still wanted. Failed start-up loads leave a mark in _loadFailed, which
 * onReturn uses to run them again.
 */
#include "HomePageLogic.h"

#include <QPointer>
#include <QTimer>

#include "ApiCommonService.h"
#include "ApiHomeService.h"
#include "ApiUserService.h"
#include "AppControl.h"
#include "DateUtil.h"
#include "ListUtil.h"
#include "MarkCacheFileUtils.h"
#include "MarkUtils.h"
#include "Router.h"
#include "ToastUtil.h"

namespace {
QString text(const std::optional<QString>& value) {
    return value.value_or(QString());
}

// Without an id the result is an invalid QVariant rather than 0, so a missing id can be told from
// a real one.
QVariant idOf(const std::optional<qint64>& id) {
    return id ? QVariant(*id) : QVariant();
}
}  // namespace

HomePageLogic::HomePageLogic(QObject* parent) : Controller(parent), _appControl(AppControl::instance()) {}

void HomePageLogic::onInit() {
    connect(_appControl->session(), &Session::loginStateViewUpdate, this,
            &HomePageLogic::_onLoginStateViewUpdate);
    MarkUtils::selfAppStartLog();
    getUserInfo();
}

void HomePageLogic::pageShown() {
    // Only the first call gets through. The retry in onReturn calls onReady directly, so this flag
    // does not hold it back.
    if (_ready) return;
    _ready = true;
    onReady();
}

void HomePageLogic::onReady() {
    _appControl->startTime = _appControl->session()->now();
    homeDataInit();
    fetchPlayletHistory();
    getHotList();
}

void HomePageLogic::onReturn(const QVariantMap& arguments, Return how) {
    build(arguments, how);
    // While the three main loads are still running, the mark is kept for a later return. It is
    // cleared before the loads restart, because they set it again if they fail once more.
    if (_loadFailed && !state.isLoading) {
        _loadFailed = false;
        getUserInfo();
        onReady();
    }
    // The page stayed alive below: it shows the featured view again when build chose it.
    _refresh();
}

void HomePageLogic::build(const QVariantMap& arguments) {
    build(arguments, Return::Navigated);
}

void HomePageLogic::build(const QVariantMap& arguments, Return how) {
    _appControl->startTime = _appControl->session()->now();
    if (!arguments.isEmpty()) {
        state.columnId = arguments.value(QStringLiteral("columnId")).toLongLong();
        state.title = arguments.value(QStringLiteral("title")).toString();
        // The answer is drawn only while state.columnId equals the column asked for, so columnId
        // has to be set before this call.
        getListByColumn(state.columnId, 1);
    } else if (!state.isFirst) {
        // isFirst stays true until shortly after the first sections arrive. Up to then a build
        // without arguments changes no view and reports no page.
        if (how == Return::Back) {
            _appControl->onEnterPage(QStringLiteral("0"), QStringLiteral("home-0"));
        } else {
            // onReturn refreshes right after build, so clickHome is told to leave the refresh out.
            clickHome(false);
        }
    }
}

QCoro::Task<> HomePageLogic::getUserInfo() {
    // The controller can be deleted while the request is under way. The pointer turns null then,
    // and it must be checked after each co_await before a member is touched; the other loads
    // follow the same pattern.
    QPointer<HomePageLogic> self(this);
    const auto result = co_await ApiUserService::instance().getUserInfo();
    if (!self) co_return;
    result.yes([&](const UserInfoEntity& answer) {
        if (!answer.data) return;
        // The balance and VIP expiry follow this record too: after a restart it is the only record loaded,
        // and a stale 0 balance would send a user with coins to the recharge dialog.
        _appControl->session()->applyUserRecord(*answer.data);
        _refresh();
    });
    // This failure shows no message, it only marks the load for a retry.
    if (result.hasError()) _loadFailed = true;
}

QCoro::Task<> HomePageLogic::homeDataInit() {
    QPointer<HomePageLogic> self(this);
    _setLoading(true);
    // All three at once: a stalled back end costs one time-out, not three in a row.
    QCoro::Task<> banners = getBannerList();
    QCoro::Task<> channels = getChannelList();
    QCoro::Task<> sections = getContentList();
    // A QCoro task starts running when it is called, so all three requests are already out and the
    // order of these awaits does not matter. Answers after 1, 3 and 2 seconds end the loading
    // after 3, not 6. A failed load finishes as well, so it cannot keep the page in its loading
    // state.
    co_await banners;
    if (!self) co_return;
    co_await channels;
    if (!self) co_return;
    co_await sections;
    if (!self) co_return;
    _setLoading(false);
}

QCoro::Task<> HomePageLogic::getBannerList() {
    QPointer<HomePageLogic> self(this);
    const auto result = co_await ApiHomeService::instance().getBannerList();
    if (!self) co_return;
    result.yes([&](const BannerEntity& answer) {
        state.bannerList.clear();
        // checkNull is true when the list can be used, which is the reverse of how its name reads:
        // the code after it dereferences the data.
        if (!ListUtil::checkNull(answer.data)) return;
        state.bannerList.append(*answer.data);
        _refresh();
    });
    result.no(ToastUtil::showError);
    if (result.hasError()) _loadFailed = true;
}

QCoro::Task<> HomePageLogic::getChannelList() {
    QPointer<HomePageLogic> self(this);
    const auto result = co_await ApiCommonService::instance().getChannelList();
    if (!self) co_return;
    result.yes([&](const MenuEntity& answer) {
        state.menuList.clear();
        _appControl->catalogue()->menuList.clear();
        if (!ListUtil::checkNull(answer.data)) return;
        state.menuList.append(*answer.data);
        // The catalogue gets the same channels as the page, so the two lists must be cleared and
        // filled together.
        _appControl->catalogue()->menuList.append(*answer.data);
        for (const MenuData& menu : *answer.data)
            state.loadControllers.append({menu.columnId.value_or(0), false});
        _refresh();
    });
    result.no(ToastUtil::showError);
    if (result.hasError()) _loadFailed = true;
}

QCoro::Task<> HomePageLogic::getContentList() {
    QPointer<HomePageLogic> self(this);
    const auto result = co_await ApiHomeService::instance().getContentList();
    if (!self) co_return;
    bool firstArrived = false;
    result.yes([&](const BodyContentEntity& answer) {
        MarkUtils::selfPageLog(0, QString(), 0, _appControl->currentPageId, _appControl->currentPageName);
        state.sectionList.clear();
        if (!ListUtil::checkNull(answer.data)) return;
        state.sectionList.append(*answer.data);
        _refresh();
        // Set only for an answer that brings sections. After an empty or failed one the timer
        // below is not started and isFirst stays as it is.
        firstArrived = true;
    });
    result.no(ToastUtil::showError);
    if (result.hasError()) _loadFailed = true;
    // The load is over when the answer is applied: the page shows it now, not after the delay.
    if (firstArrived) QTimer::singleShot(firstLoadMark, this, [this] { state.isFirst = false; });
}

QCoro::Task<> HomePageLogic::getHotList() {
    QPointer<HomePageLogic> self(this);
    const auto result = co_await ApiCommonService::instance().getHotList();
    if (!self) co_return;
    result.yes([&](const PlayletContentInfoEntity& answer) {
        if (!ListUtil::checkNull(answer.data)) return;
        // One answer fills both catalogue lists. An answer without data returns before this and
        // leaves the earlier lists in place.
        _appControl->catalogue()->hotList = *answer.data;
        _appControl->catalogue()->hotSearchList = *answer.data;
        _refresh();
    });
    result.no(ToastUtil::showError);
    if (result.hasError()) _loadFailed = true;
}

QCoro::Task<> HomePageLogic::fetchPlayletHistory() {
    QPointer<HomePageLogic> self(this);
    const auto result =
        co_await ApiUserService::instance().fetchPlayletHistory(DateUtil::toDay(), 1, 1, DateUtil::weekAgo());
    if (!self) co_return;
    result.yes([&](const PlayletContentInfoEntity& answer) {
        state.historyList.clear();
        if (!ListUtil::checkNull(answer.data)) return;
        state.historyList.append(*answer.data);
        _refresh();
    });
    // Like the user record, the history fails without a message; only the retry mark is set.
    if (result.hasError()) _loadFailed = true;
}

// Loads one page of a channel. Page 1 replaces the grid and starts the paging afresh, later pages
// are added to its end.
QCoro::Task<> HomePageLogic::getListByColumn(qint64 columnId, int page) {
    QPointer<HomePageLogic> self(this);
    const auto result = co_await ApiHomeService::instance().getListByColumn(columnId, page);
    if (!self) co_return;
    result.yes([&](const ContentEntity& answer) {
        const QString id = QString::number(columnId);
        _appControl->onEnterPage(id, QStringLiteral("home-") + id);
        // A late page of a channel the user has already left is not drawn over the one on screen.
        if (columnId != state.columnId) return;
        if (page == 1) {
            state.hasMore = true;
            state.page = 1;
            if (!ListUtil::checkNull(answer.data)) return;
            state.columnList = *answer.data;
        } else {
            if (ListUtil::checkNull(answer.data)) {
                // The page number moves only when rows have arrived. With page at 1, loadMore asks
                // for page 2: rows make it 2, an empty answer clears hasMore, and a failed call
                // changes neither, so the next request asks for page 2 again.
                state.page += 1;
                state.columnList.append(*answer.data);
            } else {
                state.hasMore = false;
            }
        }
        _refresh();
    });
    result.no(ToastUtil::showError);
    // The list's footer stops however the page ended.
    if (page > 1) {
        // Looked up by the column asked for, not the one on screen. If the user has switched
        // channels meanwhile, the old channel's flag must still go down, or requestMore would stay
        // blocked when they return to it.
        if (HomePageState::LoadController* controller = _controllerOf(columnId)) {
            controller->loading = false;
            emit loadingMoreChanged();
        }
    }
}

QCoro::Task<> HomePageLogic::loadMore() {
    if (HomePageState::LoadController* controller = _controllerOf(state.columnId)) {
        // Raised before the request goes out, so requestMore turns away further calls for this
        // channel until getListByColumn lowers it.
        controller->loading = true;
        emit loadingMoreChanged();
    }
    co_await getListByColumn(state.columnId, state.page + 1);
}

void HomePageLogic::clickHome(bool isClick) {
    // Besides choosing the featured view, this makes getListByColumn drop the answers still on
    // their way for the channel just left.
    state.columnId = 0;
    if (isClick) _refresh();
    _appControl->onEnterPage(QStringLiteral("0"), QStringLiteral("home-0"));
}

void HomePageLogic::selectFeatured() {
    if (state.columnId != 0) clickHome(true);
}

void HomePageLogic::selectChannel(qint64 columnId, const QString& title) {
    if (columnId == state.columnId) return;
    // Set before the request, for the same reason as in build: the answer is compared with it.
    state.columnId = columnId;
    state.title = title;
    getListByColumn(columnId, 1);
}

void HomePageLogic::requestMore() {
    // While the last page's rows are still going in, its end is not the end of the channel.
    if (!state.hasMore || loadingMore() || _columnCovers.feeding()) return;
    loadMore();
}

void HomePageLogic::closeHistory() {
    state.showHistory = false;
    _refresh();
}

// Shared by banners, sections and the channel grid. The three arguments are inserted in every
// case; without a drama the key and name are empty strings and the id is an invalid QVariant.
void HomePageLogic::_openDrama(const std::optional<ContentData>& drama) {
    QVariantMap arguments;
    arguments.insert(QStringLiteral("dramaKey"), drama ? text(drama->unionKey) : QString());
    arguments.insert(QStringLiteral("dramaName"), drama ? text(drama->title) : QString());
    arguments.insert(QStringLiteral("dramaId"), drama ? idOf(drama->id) : QVariant());
    Router::instance().push(QStringLiteral("/video"), arguments);
}

void HomePageLogic::openBanner(int index) {
    if (index < 0 || index >= state.bannerList.size()) return;
    _openDrama(state.bannerList[index].dramaInfo);
}

void HomePageLogic::openSection(int section, int index) {
    if (section < 0 || section >= state.sectionList.size()) return;
    // A section without a list counts as an empty one, so the range check below turns every index
    // away.
    const QList<ContentData> dramas = state.sectionList[section].contentList.value_or(QList<ContentData>());
    if (index < 0 || index >= dramas.size()) return;
    _openDrama(dramas[index]);
}

void HomePageLogic::openColumn(int index) {
    if (index < 0 || index >= state.columnList.size()) return;
    _openDrama(state.columnList[index]);
}

void HomePageLogic::continueWatching() {
    if (state.historyList.isEmpty()) return;
    const PlayletContentInfoData& drama = state.historyList.first();
    // The episode number counts from 1, and a drama without a stored position starts at 1. A
    // sortId of 5 gives the argument index 5 and the name 第5集.
    const qint64 number = drama.positionInfo ? drama.positionInfo->sortId.value_or(1) : 1;
    QVariantMap arguments;
    arguments.insert(QStringLiteral("dramaKey"), text(drama.unionKey));
    arguments.insert(QStringLiteral("index"), number);
    arguments.insert(QStringLiteral("dramaName"), text(drama.title));
    arguments.insert(QStringLiteral("videoName"), QStringLiteral("第%1集").arg(number));
    arguments.insert(QStringLiteral("videoId"),
                     drama.positionInfo ? idOf(drama.positionInfo->id) : QVariant());
    arguments.insert(QStringLiteral("dramaId"), idOf(drama.id));
    Router::instance().push(QStringLiteral("/video"), arguments);
}

void HomePageLogic::openLogin() {
    _appControl->showLoginDialog();
}

QString HomePageLogic::historyCoverImg() const {
    return state.historyList.isEmpty() ? QString() : text(state.historyList.first().coverImg);
}

void HomePageLogic::_onLoginStateViewUpdate() {
    // The card shows what the signed-in user last watched: after a sign-out it is nobody's.
    if (!_appControl->isLogin()) state.historyList.clear();
    _refresh();
}

void HomePageLogic::_refresh() {
    // Everything is passed on each time, so a caller may change any part of state and needs just
    // this one call afterwards.
    _menus.setMenus(state.menuList);
    _banners.reset(state.bannerList);
    _featuredRows.setRows(!state.bannerList.isEmpty(), state.sectionList);
    _columnCovers.reset(state.columnList);
    // Views bound to these read the same values again when nothing changed: nothing moves.
    emit columnChanged();
    emit hasMoreChanged();
    emit historyChanged();
}

void HomePageLogic::setSearchText(const QString& text) {
    // Unchanged text emits nothing, which keeps a two-way binding with the input field from going
    // round in circles.
    if (state.searchController == text) return;
    state.searchController = text;
    emit searchTextChanged();
}

bool HomePageLogic::loadingMore() const {
    for (const HomePageState::LoadController& controller : state.loadControllers)
        if (controller.id == state.columnId) return controller.loading;
    return false;
}

// The pointer leads into loadControllers, and appending to that list may move its elements. Look
// the controller up again after a co_await instead of keeping the pointer.
HomePageState::LoadController* HomePageLogic::_controllerOf(qint64 columnId) {
    for (HomePageState::LoadController& controller : state.loadControllers)
        if (controller.id == columnId) return &controller;
    return nullptr;
}

void HomePageLogic::_setLoading(bool loading) {
    // state.isLoading starts as true, so the first homeDataInit emits no signal until loading
    // ends; a retry emits both changes.
    if (state.isLoading == loading) return;
    state.isLoading = loading;
    emit isLoadingChanged();
}
