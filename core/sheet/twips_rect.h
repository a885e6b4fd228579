#pragma once

class QWidget;

namespace formdesk {

// A place and size on the sheet or the window, in twips.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Shows the place and size on a widget, in whole pixels.
void placeWidget(QWidget& widget, const TwipsRect& rect);

} // namespace formdesk
