#pragma once

#include <QPageLayout>

namespace formdesk {

// The page every print is laid out on: a whole US Letter sheet, upright, with
// places counted from its corner. Qt's defaults (A4, margins) would move
// every item.
QPageLayout wholeLetterSheet();

} // namespace formdesk
