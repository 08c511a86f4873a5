#include <gtest/gtest.h>

#include "SlideshowRule.h"

namespace {

// The slides of six banners that hold their picture, as a string of 0/1 by index.
std::string held(int current, bool shown, bool turned) {
    std::string out;
    for (int index = 0; index < 6; ++index)
        out += SlideshowRule::holdsPicture(index, current, 6, shown, turned) ? '1' : '0';
    return out;
}

TEST(SlideshowRuleTest, OnlyTheBannerOnScreenAndTheNextHoldPicturesUntilHomeIsUpAndHasTurned) {
    const struct {
        int current;
        bool shown;
        bool turned;
        const char* held;
    } cases[] = {
        {0, true, false, "110000"},  // the first pictures alone while home comes up
        {0, true, true, "111111"},   {2, false, true, "001100"},  // under another page
        {5, false, true, "100001"},                               // the last banner turns on to the first
        {5, false, false, "100001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " shown " << c.shown << " turned " << c.turned);
        EXPECT_EQ(held(c.current, c.shown, c.turned), c.held);
    }
}

TEST(SlideshowRuleTest, FewOrManyBanners) {
    EXPECT_TRUE(SlideshowRule::holdsPicture(0, 0, 1, false, false));
    EXPECT_TRUE(SlideshowRule::holdsPicture(1, 0, 2, false, false));
    for (int index : {-1, 3}) EXPECT_FALSE(SlideshowRule::holdsPicture(index, 0, 3, true, true)) << index;
    EXPECT_FALSE(SlideshowRule::holdsPicture(0, 0, 0, true, true));

    EXPECT_EQ(SlideshowRule::madeSlides(0), 0);
    EXPECT_EQ(SlideshowRule::madeSlides(2), 2);
    EXPECT_EQ(SlideshowRule::madeSlides(6), 6);
    EXPECT_EQ(SlideshowRule::madeSlides(40), SlideshowRule::madeAtMost);
}

}  // namespace
