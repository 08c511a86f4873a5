#include <gtest/gtest.h>

#include "LoadMoreCheck.h"

namespace {

// A view 500 high over 18 rows that end at 1000, asking at their end.
LoadMoreCheck::View view(qreal top, std::optional<qreal> rowsEnd = 1000, int count = 18) {
    return {count, top, 500, rowsEnd};
}
constexpr LoadMoreCheck::Paging open{true, false, 0};

TEST(LoadMoreCheckTest, AsksOnlyOnceTheShownEndReachesTheRowsEnd) {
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
        {"a list shorter than the view", view(0, 200, 2), open, true},
        {"an empty list", view(0, 0, 0), open, false},
        // A page's rows in the model before the view has laid them out and placed its footer.
        {"no footer laid out yet", view(0, std::nullopt), open, false},
        {"a page on its way", view(580), {true, true, 0}, false},
        {"the end final", view(580), {false, false, 0}, false},
        // A list whose first rows were estimated higher than they are starts above 0.
        {"content starting above 0", view(-300, 200), open, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadMoreCheck::wantsNextPage(c.view, c.paging), c.asks);
    }
}

}  // namespace
