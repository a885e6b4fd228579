#include "core/printing/printers.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace formdesk {

void setUpForForms(QPrinter& printer, int dotsPerInch)
{
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setResolution(dotsPerInch);
    printer.setFullPage(true);
}

std::unique_ptr<QPrinter> defaultFormPrinter(int dotsPerInch)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    setUpForForms(*printer, dotsPerInch);
    return printer;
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
