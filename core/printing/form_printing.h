#pragma once

#include "core/printing/print_layout.h"

namespace formdesk {

class PrintSurface;

// Opens the page in printer pixels and reads what the copies are placed by.
PrinterGeometry measurePrinter(PrintSurface& surface);

// Draws each copy, its picture first and then its marks and entries, and
// ends the document so that the sheet prints.
void printPage(const PrintPage& page, PrintSurface& surface);

} // namespace formdesk
