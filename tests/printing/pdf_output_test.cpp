// Real output: a form printed to Qt's PDF printer, read back with pdftotext.
#include "core/printing/form_printing.h"
#include "core/printing/painter_surface.h"
#include "core/printing/printers.h"
#include "core/printing/recording_surface.h"
#include "forms/forms.h"
#include "printing/sheet_fixture.h"
#include "support/qt_printers.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

using Kind = RecordedItem::Kind;

// PDF places are points, 72 to the inch, from the sheet's top left corner.
constexpr double kPointsPerPixel = 72.0 / kFormPrintDotsPerInch;

struct PdfWord {
    QString text;
    double xMin;
    double yMin;
};

struct PdfText {
    QSizeF pageSize;
    int pages = 0;
    std::vector<PdfWord> words;
};

PdfText readPdf(const QString& tool, const QString& file)
{
    QProcess process;
    process.start(tool, {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    process.waitForFinished(30000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());

    PdfText pdf;
    static const QRegularExpression page(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    for (const QRegularExpressionMatch& m : page.globalMatch(html)) {
        pdf.pageSize = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        ++pdf.pages;
    }
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    for (const QRegularExpressionMatch& m : word.globalMatch(html))
        pdf.words.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    return pdf;
}

TEST(PdfOutput, EntriesStandAtTheirPlacesOnALetterSheet)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";

    SheetSnapshot sheet =
        test::sheetAtFirstPositions(form8060_5(), {{1, QStringLiteral("DOE")},
                                                   {8, QStringLiteral("CESSNA PIPER")},
                                                   {14, QStringLiteral("03-04-2005")},
                                                   {16, QStringLiteral("SW-19")}});
    test::boxOf(sheet, 8).shownLines = {"CESSNA", "PIPER"};

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("form.pdf"));
    const auto printer = pdfFormPrinter(file);
    PrintPage page;
    {
        PainterSurface surface(*printer);
        page = layOutFrontPage(form8060_5(), sheet, measurePrinter(surface));
        printPage(page, surface);
        ASSERT_FALSE(surface.hasFailed());
    }
    // Where each word should start, as the recording surface places it.
    RecordingSurface recording(PageFormat::letter(kFormPrintDotsPerInch));
    printPage(page, recording);
    const std::vector<RecordedItem> expected = recording.itemsOf(Kind::Text);
    ASSERT_EQ(expected.size(), 10u); // five lines in each copy

    const PdfText pdf = readPdf(pdftotext, file);
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_NEAR(pdf.pageSize.width(), 612, 0.01);  // 8.5 inches
    EXPECT_NEAR(pdf.pageSize.height(), 792, 0.01); // 11 inches
    ASSERT_EQ(pdf.words.size(), expected.size());
    for (const RecordedItem& item : expected) {
        const double x = item.place.x() * kPointsPerPixel;
        const double y = item.place.y() * kPointsPerPixel;
        const bool found = std::any_of(pdf.words.begin(), pdf.words.end(), [&](const PdfWord& w) {
            return w.text == item.text && std::abs(w.xMin - x) < 1 && std::abs(w.yMin - y) < 1.5;
        });
        EXPECT_TRUE(found) << item.text.toStdString() << " not at " << x << ", " << y;
    }
}

} // namespace
} // namespace formdesk
