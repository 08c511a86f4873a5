#include <gtest/gtest.h>

#include "LoadMoreCheck.h"

namespace {

// A view 500 high over rows 1000 high with an 80-high footer below them, asking at its rows' end.
constexpr LoadMoreCheck::View view(qreal top, int count = 18, qreal contentHeight = 1080) {
    return {count, top, 500, contentHeight, 80};
}
constexpr LoadMoreCheck::Paging open{true, false, 0};

TEST(LoadMoreCheckTest, AsksOnlyOnceTheShownEndReachesTheRows) {
    const struct {
        const char* what;
        LoadMoreCheck::View view;
        LoadMoreCheck::Paging paging;
        bool asks;
    } cases[] = {
        {"at the top of a first page longer than the view", view(0), open, false},
        {"the rows' end one pixel below the view", view(499), open, false},
        {"the rows' end at the bottom edge", view(500), open, true},
        {"the footer shown in full", view(580), open, true},
        {"within the threshold", view(400), {true, false, 100}, true},
        {"short of the threshold", view(399), {true, false, 100}, false},
        {"a list shorter than the view", view(0, 2, 300), open, true},
        {"an empty list", view(0, 0, 80), open, false},
        {"a page on its way", view(580), {true, true, 0}, false},
        {"the end final", {18, 580, 500, 1000, 0}, {false, false, 0}, false},
        // Over-scrolled past the top (a bounce) of a list longer than the view.
        {"above the first row", view(-40), open, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadMoreCheck::wantsNextPage(c.view, c.paging), c.asks);
    }
}

}  // namespace
