#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QVariantMap>

#include "Controller.h"
#include "CoverListModel.h"
#include "FeaturedRowModel.h"
#include "HomePageState.h"
#include "MenuListModel.h"

class AppControl;

// Controller of the home page. One per run: the home route registers it permanently, so the featured data,
// channels, hot list and continue-watching drama load once and coming back to "/home" keeps them, unless one
// of those loads failed: then coming back loads them again.
class HomePageLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by its route")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // What the screen shows, changed in place on every refresh.
    Q_PROPERTY(qint64 columnId READ columnId NOTIFY columnChanged)
    Q_PROPERTY(QString title READ title NOTIFY columnChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(bool showHistory READ showHistory NOTIFY historyChanged)
    Q_PROPERTY(QString historyCoverImg READ historyCoverImg NOTIFY historyChanged)
    Q_PROPERTY(MenuListModel* menus READ menus CONSTANT)
    Q_PROPERTY(CoverListModel* banners READ banners CONSTANT)
    Q_PROPERTY(FeaturedRowModel* featuredRows READ featuredRows CONSTANT)
    Q_PROPERTY(CoverListModel* columnCovers READ columnCovers CONSTANT)
public:
    // Milliseconds from the first answers on screen to the first-load mark; tests shorten it.
    static inline int firstLoadMark = 200;

    explicit HomePageLogic(QObject* parent = nullptr);

    void onInit() override;
    void onReady() override;
    void onReturn(const QVariantMap& arguments, Return how) override;

    // Runs onReady once, after the first frame of the first home page.
    Q_INVOKABLE void pageShown();
    // A home route was built with these arguments: a channel ("columnId", "title") or the featured view.
    Q_INVOKABLE void build(const QVariantMap& arguments);
    // Back to the featured view, unless the page came back by the back control of the page over it: then the
    // channel shown before stays.
    void build(const QVariantMap& arguments, Return how);

    QCoro::Task<> getUserInfo();
    QCoro::Task<> homeDataInit();
    QCoro::Task<> getBannerList();
    QCoro::Task<> getChannelList();
    QCoro::Task<> getContentList();
    QCoro::Task<> getHotList();
    QCoro::Task<> fetchPlayletHistory();
    QCoro::Task<> getListByColumn(qint64 columnId, int page);
    QCoro::Task<> loadMore();
    void clickHome(bool isClick = true);

    // Taps of the home screen.
    Q_INVOKABLE void selectFeatured();
    Q_INVOKABLE void selectChannel(qint64 columnId, const QString& title);
    Q_INVOKABLE void requestMore();
    Q_INVOKABLE void closeHistory();
    Q_INVOKABLE void openBanner(int index);
    Q_INVOKABLE void openSection(int section, int index);
    Q_INVOKABLE void openColumn(int index);
    Q_INVOKABLE void continueWatching();
    Q_INVOKABLE void openLogin();

    qint64 columnId() const { return state.columnId; }
    QString title() const { return state.title; }
    bool hasMore() const { return state.hasMore; }
    bool showHistory() const { return state.showHistory && !state.historyList.isEmpty(); }
    QString historyCoverImg() const;
    MenuListModel* menus() { return &_menus; }
    CoverListModel* banners() { return &_banners; }
    FeaturedRowModel* featuredRows() { return &_featuredRows; }
    CoverListModel* columnCovers() { return &_columnCovers; }

    bool isLoading() const { return state.isLoading; }
    // The load controller of the channel on screen is under way.
    bool loadingMore() const;
    QString searchText() const { return state.searchController; }
    void setSearchText(const QString& text);

    HomePageState state;

signals:
    void columnChanged();
    void hasMoreChanged();
    void historyChanged();
    void isLoadingChanged();
    void loadingMoreChanged();
    void searchTextChanged();

private:
    // Brings the screen's properties and models up to the state; the views follow their signals.
    void _refresh();
    void _onLoginStateViewUpdate();
    void _setLoading(bool loading);
    HomePageState::LoadController* _controllerOf(qint64 columnId);
    void _openDrama(const std::optional<ContentData>& drama);

    AppControl* _appControl;
    bool _ready = false;
    // A start-up load failed (the back end was away): coming back to the page loads them all again.
    bool _loadFailed = false;
    MenuListModel _menus;
    CoverListModel _banners;
    FeaturedRowModel _featuredRows;
    CoverListModel _columnCovers;
};
