#pragma once

#include <QPoint>
#include <QRect>

namespace formdesk {

// Places and sizes are kept in twips (1440 to the inch); the screen shows
// 15 twips to a pixel (96 dots per inch).
inline constexpr int kTwipsPerPixel = 15;

// A place and size on the sheet or a window, in twips.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Twips to whole pixels, rounded to the nearest pixel.
int twipsToPixels(double twips);

// Pixels to twips.
constexpr int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

// The rectangle in whole pixels; a negative width or height comes back as none.
QRect pixelRect(const TwipsRect& twips);

// The point (left, top), given in twips, in whole pixels.
QPoint pixelPoint(int leftTwips, int topTwips);

} // namespace formdesk
