#pragma once

namespace formdesk {

// The forms name "MS Sans Serif" and "Arial", which Linux does not have. Pin
// their substitutes once at start so text widths are the same on every machine.
void pinFontSubstitutions();

} // namespace formdesk
