import QtQuick
import QtQuick.Controls
import Tangliguo.Core
import Tangliguo.Ui
import Tangliguo.Video
import Tangliguo.Widgets

// The search page: the results of the keyword, page by page, beside the hot searches and the guesses.
Rectangle {
    id: page
    required property SearchLogic logic
    required property int routeId
    required property var arguments
    color: MyTheme.color251A0E

    // Off by default: the search benchmark times the first frame drawn with a page of results by it.
    LoggingCategory {
        id: searchLog
        name: "tangliguo.search"
        defaultLogLevel: LoggingCategory.Warning
    }
    property bool resultsPending: false
    Connections {
        target: page.logic
        function onResultsChanged() { page.resultsPending = true }
    }
    Connections {
        target: page.Window.window
        enabled: page.resultsPending
        function onFrameSwapped() {
            page.resultsPending = false
            console.info(searchLog, "results drawn", page.logic.resultCount)
        }
    }

    BackgroundPicture {
        width: parent.width
        name: "home_background"
        fillMode: Image.PreserveAspectFit
    }

    Item {
        id: content
        anchors { fill: parent; topMargin: 80 }

        Item {
            id: resultColumn
            anchors { left: parent.left; leftMargin: 60; top: parent.top; topMargin: 50; bottom: parent.bottom
                      right: sideColumn.left; rightMargin: 40 }
            LoadingView {
                anchors.fill: parent
                visible: page.logic.isLoading
            }
            LoadMoreList {
                objectName: "searchResults"
                anchors.fill: parent
                visible: !page.logic.isLoading
                enableLoad: page.logic.hasMore
                loading: page.logic.loadingMore
                onLoad: page.logic.loadMore()
                list: ListView {
                    objectName: "resultList"
                    spacing: 40
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}
                    model: page.logic.results
                    header: SearchResultHeader {
                        width: ListView.view.width
                        logic: page.logic
                    }
                    delegate: SearchResultItem {
                        width: ListView.view.width
                        onTapEpisode: (row, episode) => page.logic.tapEpisode(row, episode)
                        onTapOpen: row => page.logic.tapOpen(row)
                    }
                }
            }
        }

        Flickable {
            id: sideColumn
            objectName: "sideColumn"
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: 432
            contentHeight: side.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Column {
                id: side
                topPadding: 50
                spacing: 30
                HotSearchPanel {
                    width: 382
                    height: 498
                    titles: page.logic.hotTitles
                    onTapItem: index => page.logic.tapHot(index)
                }
                GuessLike {
                    list: page.logic.guessLikeList
                    onRefresh: page.logic.getGuessLikeList()
                    onTapItem: index => page.logic.tapGuessLike(index)
                }
            }
        }
    }

    TopMenu {
        searchText: page.logic.searchText
        onSearchTextChanged: page.logic.searchText = searchText
        onLogin: AppControl.showLoginDialog()
        onSearch: page.logic.search()
    }
}
