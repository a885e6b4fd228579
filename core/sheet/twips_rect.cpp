/*
 * Places a widget at a twips rectangle, converting each side to pixels and clamping a negative
 * width or height to zero.
 */
#include "core/sheet/twips_rect.h"

#include "core/platform/units.h"

#include <QWidget>
#include <algorithm>

namespace formdesk {

void placeWidget(QWidget& widget, const TwipsRect& rect)
{
    widget.setGeometry(twipsToPixels(rect.left), twipsToPixels(rect.top),
                       std::max(0, twipsToPixels(rect.width)),
                       std::max(0, twipsToPixels(rect.height)));
}

} // namespace formdesk
