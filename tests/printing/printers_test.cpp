#include "core/printing/printers.h"

#include "core/printing/painter_surface.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

// Qt's own defaults are A4, 1200 dots per inch and margins; each would move
// every printed item.
void expectWholeLetterSheet(QPrinter& printer, int dotsPerInch)
{
    PainterSurface surface(printer);
    surface.setUnit(PrintUnit::Pixels);
    EXPECT_DOUBLE_EQ(surface.twipsPerPixelX(), 1440.0 / dotsPerInch);
    EXPECT_DOUBLE_EQ(surface.twipsPerPixelY(), 1440.0 / dotsPerInch);
    EXPECT_DOUBLE_EQ(surface.sheetWidthTwips(), 8.5 * 1440);
    EXPECT_DOUBLE_EQ(surface.printableWidth(), 8.5 * dotsPerInch);
    EXPECT_DOUBLE_EQ(surface.printableHeight(), 11.0 * dotsPerInch);
}

TEST(Printers, PdfPrinterPrintsOnAWholeLetterSheet)
{
    QTemporaryDir dir;
    for (const int dotsPerInch : {300, kFormPrintDotsPerInch}) {
        SCOPED_TRACE(dotsPerInch);
        const auto printer = pdfFormPrinter(dir.filePath(QStringLiteral("form.pdf")), dotsPerInch);
        EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
        expectWholeLetterSheet(*printer, dotsPerInch);
    }
}

TEST(Printers, TheDefaultPrinterIsSetUpForFormsOrReportedMissing)
{
    const std::unique_ptr<QPrinter> printer = defaultFormPrinter();
    if (QPrinterInfo::defaultPrinter().isNull()) {
        EXPECT_EQ(printer, nullptr);
        return;
    }
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->printerName(), QPrinterInfo::defaultPrinter().printerName());
    expectWholeLetterSheet(*printer, kFormPrintDotsPerInch);
}

} // namespace
} // namespace formdesk
