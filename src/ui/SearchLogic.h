#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QStringList>

#include "Controller.h"
#include "GuessLikeModel.h"
#include "SearchResultModel.h"
#include "SearchState.h"

class AppControl;

// Controller of the search page: searches the keyword page by page, keeps the hot list and the guesses, and
// decides what a tapped episode of a found drama needs before the video page opens it.
class SearchLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by its route")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY resultsChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY resultsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY resultsChanged)
    Q_PROPERTY(QAbstractListModel* results READ results CONSTANT)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY resultsChanged)
    Q_PROPERTY(QStringList hotTitles READ hotTitles NOTIFY hotListChanged)
    Q_PROPERTY(GuessLikeModel* guessLikeList READ guessLikeList CONSTANT)
public:
    static constexpr int pageSize = 18;

    explicit SearchLogic(QObject* parent = nullptr);

    void onInit() override;

    void getHotList();
    Q_INVOKABLE void getGuessLikeList();
    // Page 1 starts a new search; a later page continues the one on screen.
    void getSearchList(QString keyword, int page);
    Q_INVOKABLE void loadMore();
    void purchaseEpisode(qint64 dramaId, QString dramaKey, QString dramaName, qint64 index, qint64 videoId,
                         QString videoKey);

    // Taps forwarded by the view.
    // The top bar's search on this page: the box's keyword from page 1.
    Q_INVOKABLE void search();
    Q_INVOKABLE void tapEpisode(int row, int episode);
    Q_INVOKABLE void tapOpen(int row);
    Q_INVOKABLE void tapHot(int index);
    // A guess-you-like tile: the video page of that drama, in place of this one.
    Q_INVOKABLE void tapGuessLike(int index);

    SearchState state;

    bool isLoading() const { return state.isLoading; }
    bool loadingMore() const { return state.loadingMore; }
    bool hasMore() const { return state.hasMore; }
    QString searchText() const { return state.searchController; }
    void setSearchText(const QString& text);
    QString countText() const;
    QString emptyText() const;
    QAbstractListModel* results() { return &_results; }
    int resultCount() const { return static_cast<int>(state.resultList.size()); }
    QStringList hotTitles() const;
    GuessLikeModel* guessLikeList() const { return _guessLike; }

signals:
    void isLoadingChanged();
    void loadingMoreChanged();
    void searchTextChanged();
    void resultsChanged();
    void hotListChanged();

private:
    QCoro::Task<> _getHotList();
    QCoro::Task<> _getGuessLikeList();
    QCoro::Task<> _getSearchList(QString keyword, int page);
    QCoro::Task<bool> _purchaseEpisode(qint64 dramaId, QString dramaKey, QString dramaName, qint64 index,
                                       qint64 videoId, QString videoKey);

    void _setLoading(bool loading);
    void _setLoadingMore(bool loading);

    AppControl* _appControl;
    SearchResultModel _results;
    GuessLikeModel* _guessLike;
    // Counts first-page searches: an answer of an older search is dropped.
    int _searchSerial = 0;
};
