/*
 * Converts twips to whole pixels at 15 twips a pixel, rounded by lround: 22 twips is 1.47 pixels,
 * giving 1; 23 twips is 1.53, giving 2.
 */
#include "core/platform/units.h"

#include <algorithm>
#include <cmath>

namespace formdesk {

int twipsToPixels(double twips)
{
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

QRect pixelRect(const TwipsRect& twips)
{
    // Only width and height are clamped; a negative left or top stays negative.
    return {twipsToPixels(twips.left), twipsToPixels(twips.top),
            std::max(0, twipsToPixels(twips.width)), std::max(0, twipsToPixels(twips.height))};
}

QPoint pixelPoint(int leftTwips, int topTwips)
{
    return {twipsToPixels(leftTwips), twipsToPixels(topTwips)};
}

} // namespace formdesk
