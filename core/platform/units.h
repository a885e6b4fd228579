#pragma once

namespace formdesk {

// Places and sizes are kept in twips (1440 to the inch); the screen shows
// 15 twips to a pixel (96 dots per inch).
inline constexpr int kTwipsPerPixel = 15;

// Twips to whole pixels, rounded to the nearest pixel.
int twipsToPixels(double twips);

// Pixels to twips.
constexpr int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

} // namespace formdesk
