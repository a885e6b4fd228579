/*
 * Sets a QPrinter up for forms: US Letter, portrait, the given resolution and full page, so places
 * count from the sheet's corner. pdfFormPrinter applies the same setup to a printer that writes a
 * PDF file.
 */
#include "core/printing/printers.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace formdesk {

void setUpForForms(QPrinter& printer, int dotsPerInch)
{
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setResolution(dotsPerInch);
    printer.setFullPage(true);
}

std::unique_ptr<QPrinter> pdfFormPrinter(const QString& file, int dotsPerInch)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    setUpForForms(*printer, dotsPerInch);
    return printer;
}

} // namespace formdesk
