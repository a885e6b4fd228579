#pragma once

#include <QString>
#include <memory>

class QPrinter;

namespace formdesk {

// Forms print at this resolution: the copies' top margin of 300 printer
// pixels is then half an inch.
inline constexpr int kFormPrintDotsPerInch = 600;

// US Letter, upright, the given resolution, and the whole sheet addressable so
// that places count from the sheet's corner. Qt's own defaults (A4, the
// printer's highest resolution, margins) would move every item.
void setUpForForms(QPrinter& printer, int dotsPerInch = kFormPrintDotsPerInch);

// A printer that writes a PDF file, set up for forms. Print jobs for the
// system's printers are written this way too (see SystemPrinters). The file
// must be named: without a name Qt sends the pages to a printer.
std::unique_ptr<QPrinter> pdfFormPrinter(const QString& file,
                                         int dotsPerInch = kFormPrintDotsPerInch);

} // namespace formdesk
