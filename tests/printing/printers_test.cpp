#include "core/printing/printers.h"

#include "core/printing/pdf_pages.h"
#include "core/printing/system_printers.h"

#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

// Qt's own defaults are A4, 1200 dots per inch and margins; each would move
// every printed item.
void expectWholeLetterSheet(PrintSurface& surface, int dotsPerInch)
{
    surface.setUnit(PrintUnit::Pixels);
    EXPECT_DOUBLE_EQ(surface.twipsPerPixelX(), 1440.0 / dotsPerInch);
    EXPECT_DOUBLE_EQ(surface.twipsPerPixelY(), 1440.0 / dotsPerInch);
    EXPECT_DOUBLE_EQ(surface.sheetWidthTwips(), 8.5 * 1440);
    EXPECT_DOUBLE_EQ(surface.printableWidth(), 8.5 * dotsPerInch);
    EXPECT_DOUBLE_EQ(surface.printableHeight(), 11.0 * dotsPerInch);
}

TEST(Printers, PdfPagesPrintOnAWholeLetterSheet)
{
    QTemporaryDir dir;
    for (const int dotsPerInch : {300, kFormPrintDotsPerInch}) {
        SCOPED_TRACE(dotsPerInch);
        QFile file(dir.filePath(QStringLiteral("form.pdf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        PdfPages pages(file, QStringLiteral("Test"), dotsPerInch);
        expectWholeLetterSheet(pages.surface(), dotsPerInch);
    }
}

// The default printer is the system's (the user's choice or the PRINTER
// environment variable); its jobs print on a whole Letter sheet. Nothing is
// sent: a job that is never sent leaves no trace.
TEST(Printers, TheDefaultPrinterIsSetUpForFormsOrReportedMissing)
{
    SystemPrinters printers;
    const std::optional<QString> printer = printers.defaultPrinter();
    if (QPrinterInfo::defaultPrinter().isNull()) {
        EXPECT_EQ(printer, std::nullopt);
        return;
    }
    ASSERT_TRUE(printer.has_value());
    EXPECT_EQ(*printer, QPrinterInfo::defaultPrinter().printerName());
    const std::unique_ptr<PrintJob> job = printers.startJob(*printer, QStringLiteral("unsent"));
    expectWholeLetterSheet(job->surface(), kFormPrintDotsPerInch);
}

} // namespace
} // namespace formdesk
