/*
 * Checks twipsToPixels and pixelsToTwips at 15 twips a pixel (1440 twips make 96). Twips round to
 * the nearest pixel, so 7.5 gives 1 and 23 gives 2, and whole pixels go to twips and back
 * unchanged.
 */
#include "core/platform/units.h"

#include <gtest/gtest.h>

namespace formdesk {
namespace {

TEST(Units, TwipsRoundToTheNearestPixel)
{
    const struct {
        double twips;
        int pixels;
    } cases[] = {
        {0, 0}, {7, 0}, {7.5, 1}, {8, 1}, {15, 1}, {1440, 96}, {22, 1}, {23, 2}, {-15, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(twipsToPixels(c.twips), c.pixels) << c.twips;
}

TEST(Units, PixelsToTwipsAndBack)
{
    for (const int pixels : {0, 1, 96, 640, -3}) {
        EXPECT_EQ(pixelsToTwips(pixels), pixels * 15);
        EXPECT_EQ(twipsToPixels(pixelsToTwips(pixels)), pixels);
    }
}

} // namespace
} // namespace formdesk
