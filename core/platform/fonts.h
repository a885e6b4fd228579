#pragma once

#include <QFont>

namespace formdesk {

// The forms name "MS Sans Serif" and "Arial", which Linux does not have. Pin
// their substitutes once at start so text widths are the same on every machine.
void pinFontSubstitutions();

// The forms' own font: "MS Sans Serif" bold, at the given size.
QFont formFont(double points);

} // namespace formdesk
