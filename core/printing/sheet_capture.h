#pragma once

#include "core/printing/sheet_snapshot.h"

namespace formdesk {

class Sheet;

// The sheet as it stands: every entry box's text (hidden boxes too), place,
// height, type size and, for a box of several lines, the lines it shows,
// as many and as long as print; the check boxes; the picture's size. `face`
// is the picture the copies print.
SheetSnapshot captureSheet(const Sheet& sheet, const QImage& face);

} // namespace formdesk
