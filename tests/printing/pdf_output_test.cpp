// Real output: forms and summary pages written as PDF at two
// resolutions, read back with pdftotext.
#include "core/activity/activity_report.h"
#include "core/printing/form_printing.h"
#include "core/printing/pdf_pages.h"
#include "core/printing/recording_surface.h"
#include "forms/forms.h"
#include "printing/sheet_fixture.h"
#include "support/gtest_value_printers.h"
#include "support/pdf_text.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

using Kind = RecordedItem::Kind;
using test::PdfText;
using test::PdfWord;

// Whether each recorded text stands in the PDF where the recording put it.
// PDF places are points, 72 to the inch, from the sheet's top left corner;
// a text of several words is found by its first.
void expectWordsAtTheirPlaces(const PdfText& pdf, const std::vector<RecordedItem>& expected,
                              int dotsPerInch)
{
    const double pointsPerPixel = 72.0 / dotsPerInch;
    for (const RecordedItem& item : expected) {
        if (item.text.startsWith(u' '))
            continue; // the word starts after the blank
        const QString first = item.text.split(u' ', Qt::SkipEmptyParts).value(0);
        const double x = item.place.x() * pointsPerPixel;
        const double y = item.place.y() * pointsPerPixel;
        // Texts that nearly touch ("Notes:" and "1) All items") are read as one word.
        const bool found = std::any_of(pdf.words.begin(), pdf.words.end(), [&](const PdfWord& w) {
            if (w.page != item.document || std::abs(w.yMin - y) >= 1.5)
                return false;
            const bool starts = w.text.startsWith(first) && std::abs(w.xMin - x) < 1;
            const bool ends = w.text.endsWith(first) && w.text != first && w.xMin < x;
            return starts || ends;
        });
        if (found)
            continue;
        std::string near;
        for (const PdfWord& w : pdf.words)
            if (w.page == item.document && std::abs(w.yMin - y) < 5)
                near += " \"" + w.text.toStdString() + "\" at " + std::to_string(w.xMin) + ", " +
                        std::to_string(w.yMin) + ";";
        ADD_FAILURE() << item.text.toStdString() << " not at " << x << ", " << y << " on page "
                      << item.document + 1 << "; on that line:" << near;
    }
}

class PdfOutput : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (test::pdftotextTool().isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    int dotsPerInch() const { return GetParam(); }
    QTemporaryDir dir;
};

TEST_P(PdfOutput, EntriesStandAtTheirPlacesOnALetterSheet)
{
    SheetSnapshot sheet =
        test::sheetAtFirstPositions(form8060_5(), {{1, QStringLiteral("DOE")},
                                                   {8, QStringLiteral("CESSNA PIPER")},
                                                   {14, QStringLiteral("03-04-2005")},
                                                   {16, QStringLiteral("SW-19")}});
    test::boxOf(sheet, 8).shownLines = {"CESSNA", "PIPER"};

    const QString file = dir.filePath(QStringLiteral("form.pdf"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    PrintPage page;
    {
        PdfPages pages(written, QStringLiteral("Form"), dotsPerInch());
        PainterSurface& surface = pages.surface();
        page = layOutFrontPage(form8060_5(), sheet, measurePrinter(surface));
        printPage(page, surface);
        ASSERT_EQ(pages.finish(), std::nullopt);
    }
    written.close();
    // Where each word should start, as the recording surface places it.
    RecordingSurface recording(PageFormat::letter(dotsPerInch()));
    printPage(page, recording);
    const std::vector<RecordedItem> expected = recording.itemsOf(Kind::Text);
    ASSERT_EQ(expected.size(), 10u); // five lines in each copy
    // The first copy an inch below the top at 300 dots per inch, half an inch at 600.
    EXPECT_EQ(page.copies[0].copyRect.top(), 300);

    const PdfText pdf = test::readPdf(file);
    ASSERT_EQ(pdf.pages(), 1);
    EXPECT_NEAR(pdf.pageSizes[0].width(), 612, 0.01);  // 8.5 inches
    EXPECT_NEAR(pdf.pageSizes[0].height(), 792, 0.01); // 11 inches
    ASSERT_EQ(pdf.words.size(), expected.size());
    expectWordsAtTheirPlaces(pdf, expected, dotsPerInch());
}

LoggedExam loggedTest(int n)
{
    LoggedExam t;
    t.examiner = "SMITH";
    t.designation = "DPE-77";
    t.applicant = QStringLiteral("APPLICANT%1").arg(n);
    t.aircraftType = "PA28";
    t.aircraftNumber = "N4711";
    t.examination = "PRIVATE\nINSTRUMENT";
    t.examDate = QDate(2026, 2, n);
    t.result = n % 2 ? "Y" : "N";
    t.oralHours = 1.25;
    t.flightHours = 2.0;
    t.forwarded = QDate(2026, 3, n);
    return t;
}

TEST_P(PdfOutput, SummaryPagesAreLandscapeWithEveryTextInPlace)
{
    std::vector<LoggedExam> tests;
    for (int n = 1; n <= 17; ++n)
        tests.push_back(loggedTest(n));
    const ReportHeading heading{"2-1-26", "2-28-26", QDate(2026, 12, 12)};
    const auto lines = [](const QString& text) { return text.split(u'\n'); };

    const QString file = dir.filePath(QStringLiteral("summary.pdf"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    {
        // Both pages in one file, as "Export as PDF..." writes them.
        PdfPages pages(written, QStringLiteral("Summary"), dotsPerInch(),
                       PainterSurface::DocumentEnd::StartsPage);
        printReport(pages.surface(), tests, heading, lines);
        ASSERT_EQ(pages.finish(), std::nullopt);
    }
    written.close();
    RecordingSurface recording(PageFormat::letter(dotsPerInch()));
    printReport(recording, tests, heading, lines);

    const PdfText pdf = test::readPdf(file);
    ASSERT_EQ(pdf.pages(), 2);
    for (const QSizeF& size : pdf.pageSizes) {
        EXPECT_NEAR(size.width(), 792, 0.01);
        EXPECT_NEAR(size.height(), 612, 0.01);
    }
    EXPECT_TRUE(pdf.wordsOf(1).contains("APPLICANT16"));
    EXPECT_FALSE(pdf.wordsOf(0).contains("APPLICANT16"));
    expectWordsAtTheirPlaces(pdf, recording.itemsOf(Kind::Text), dotsPerInch());
}

std::string resolutionName(const ::testing::TestParamInfo<int>& resolution)
{
    return std::to_string(resolution.param) + "dpi";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PdfOutput, ::testing::Values(300, 600), resolutionName);

} // namespace
} // namespace formdesk
