#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QVariantList>
#include <QVariantMap>

#include "Controller.h"
#include "HomePageState.h"

class AppControl;

// Controller of the home page. One per run: the home route registers it permanently, so the featured data,
// channels, hot list and continue-watching drama load once and coming back to "/home" keeps them.
class HomePageLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by its route")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
public:
    explicit HomePageLogic(QObject* parent = nullptr);

    void onInit() override;
    void onReady() override;

    // Runs onReady once, after the first frame of the first home page.
    Q_INVOKABLE void pageShown();
    // A home route was built with these arguments: a channel ("columnId", "title") or the featured view.
    Q_INVOKABLE void build(const QVariantMap& arguments);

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

    // What the screen draws, read on every "home_view" rebuild.
    Q_INVOKABLE qint64 columnId() const { return state.columnId; }
    Q_INVOKABLE QString title() const { return state.title; }
    Q_INVOKABLE bool hasMore() const { return state.hasMore; }
    Q_INVOKABLE bool showHistory() const { return state.showHistory && !state.historyList.isEmpty(); }
    Q_INVOKABLE QVariantList menus() const;
    Q_INVOKABLE QVariantList banners() const;
    Q_INVOKABLE QVariantList sections() const;
    Q_INVOKABLE QVariantList columnCovers() const;
    Q_INVOKABLE QVariantMap history() const;

    bool isLoading() const { return state.isLoading; }
    // The load controller of the channel on screen is under way.
    bool loadingMore() const;
    QString searchText() const { return state.searchController; }
    void setSearchText(const QString& text);

    HomePageState state;

    // The cover of a drama as the screen and the covers read it.
    static QVariantMap coverOf(const ContentData& drama);
    // The episode text of a cover: the count followed by "集全"; nothing before it when the count is missing.
    static QString episodeText(const std::optional<qint64>& totalEp);

signals:
    void isLoadingChanged();
    void loadingMoreChanged();
    void searchTextChanged();

private:
    void _setLoading(bool loading);
    HomePageState::LoadController* _controllerOf(qint64 columnId);
    void _openDrama(const std::optional<ContentData>& drama);

    AppControl* _appControl;
    bool _ready = false;
};
