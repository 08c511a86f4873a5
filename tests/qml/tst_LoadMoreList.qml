import QtQuick
import QtTest
import Tangliguo.Widgets

// The footer of a paged list: the next page is asked for once at the end, never while one is on its way,
// never for an empty list, and not at all once the end is final.
Item {
    id: root
    width: 300
    height: 400

    Component {
        id: pagedList
        LoadMoreList {
            property alias rows: rows
            property alias view: view
            width: 300
            height: 400
            enableLoad: true
            // As an owner does: a page is on its way from the moment it is asked for.
            onLoad: loading = true
            list: ListView {
                id: view
                model: ListModel { id: rows }
                delegate: Rectangle {
                    required property int index
                    width: 300
                    height: 50
                    color: index % 2 ? "grey" : "white"
                }
            }
        }
    }

    // A grid that makes its rows well ahead of what it shows.
    Component {
        id: pagedGrid
        LoadMoreList {
            property alias rows: rows
            property alias view: view
            width: 300
            height: 400
            enableLoad: true
            onLoad: loading = true
            list: GridView {
                id: view
                cellWidth: 100
                cellHeight: 150
                cacheBuffer: 2000
                model: ListModel { id: rows }
                delegate: Rectangle {
                    width: 90
                    height: 140
                    color: "grey"
                }
            }
        }
    }

    Component {
        id: loadSpy
        SignalSpy { signalName: "load" }
    }

    TestCase {
        name: "LoadMoreList"
        when: windowShown

        function init() {
            failOnWarning(/.*/)
        }

        // A list of `rowCount` rows scrolled to the top, and a spy on its requests from then on.
        function make(rowCount, kind) {
            const paged = createTemporaryObject(kind || pagedList, root)
            for (let i = 0; i < rowCount; ++i)
                paged.rows.append({})
            paged.view.positionViewAtBeginning()
            paged.loading = false
            const spy = createTemporaryObject(loadSpy, root, {target: paged})
            return [paged, spy]
        }

        function scrollToEnd(paged) {
            paged.view.positionViewAtEnd()
            tryVerify(() => paged.view.atYEnd)
        }

        function footer(paged) {
            return findChild(paged.view, "loadFooter")
        }

        function test_theEndAsksOnceForTheNextPage() {
            const [paged, spy] = make(20)
            compare(spy.count, 0)
            scrollToEnd(paged)
            compare(spy.count, 1)
            verify(footer(paged).visible)
            compare(footer(paged).height, 80)
        }

        function test_nothingMoreIsAskedWhileAPageIsOnItsWay() {
            const [paged, spy] = make(20)
            paged.loading = true
            scrollToEnd(paged)
            paged.rows.append({})
            compare(spy.count, 0)
            verify(footer(paged).children[0].running)
            // The page arrives: more rows, the owner clears the flag, the user scrolls on.
            for (let i = 0; i < 10; ++i)
                paged.rows.append({})
            paged.loading = false
            verify(!footer(paged).children[0].running)
            scrollToEnd(paged)
            compare(spy.count, 1)
        }

        // A page arriving at once, as a page of the back end does, with every row made ahead: nothing is
        // asked until the end of what the grid shows comes to its last row.
        function test_rowsMadeAheadDoNotCountAsTheEnd() {
            const [paged, spy] = make(0, pagedGrid)
            paged.loading = true
            for (let i = 0; i < 18; ++i)
                paged.rows.append({})
            paged.loading = false
            wait(50)
            compare(spy.count, 0)
            paged.view.contentY = 100
            wait(0)
            compare(spy.count, 0)
            scrollToEnd(paged)
            compare(spy.count, 1)
        }

        function test_aListShorterThanTheViewAsksAtOnce() {
            const [paged, spy] = make(0)
            paged.rows.append({})
            tryCompare(spy, "count", 1)
        }

        function test_anEmptyListAsksForNothing() {
            const [paged, spy] = make(0)
            wait(0)
            compare(spy.count, 0)
        }

        function test_aFinalEndHasNoFooterAndAsksForNothing() {
            const [paged, spy] = make(20)
            paged.enableLoad = false
            scrollToEnd(paged)
            compare(spy.count, 0)
            compare(footer(paged).height, 0)
            verify(!footer(paged).visible)
        }
    }
}
