// The activity summary as printed, item by item, on a recording printer.
#include "core/activity/activity_report.h"

#include "core/printing/recording_surface.h"
#include "support/gtest_value_printers.h"

#include <QDate>
#include <gtest/gtest.h>
#include <map>

namespace formdesk {
namespace {

using Kind = RecordedItem::Kind;

// Items are recorded in pixels at this resolution. inTwips scales them back by 1440 twips per inch
// over 600 dots, which is 2.4 twips per pixel.
constexpr int kDotsPerInch = 600;
constexpr double kTwipsPerPixel = 1440.0 / kDotsPerInch;
// A landscape US Letter sheet, all printable, in twips.
constexpr double kSW = 11 * 1440;
// 8.5 × 1440 gives a height of 12240 twips against a width of 15840; footer places are measured up
// from this bottom edge.
constexpr double kSH = 8.5 * 1440;

// The span's two ends as typed, and the heading date. The span must print unchanged as "1-1-26 to
// 01/31/2026", and the date as 12-12-2026.
const ReportHeading kHeading{"1-1-26", "01/31/2026", QDate(2026, 12, 12)};

// The examination kind's lines: broken where the text breaks.
QStringList brokenLines(const QString& text)
{
    // Given to printReport as its line breaker. Splitting only at newlines lets the kind cases
    // predict each printed line exactly.
    return text.split(u'\n');
}

// One fully filled test whose columns hold distinct values, so the row checks can find each
// column's text by value. Oral 1.5 prints as 1.5 and flight 2.25 as 2.3.
LoggedExam test(const QString& applicant)
{
    LoggedExam t;
    t.examiner = "SMITH, JOHN";
    t.designation = "DPE-1234";
    t.applicant = applicant;
    t.aircraftType = "C172";
    t.aircraftNumber = "N12345";
    t.examination = "PRIVATE PILOT";
    t.examDate = QDate(2026, 1, 9);
    t.result = "Y";
    t.oralHours = 1.5;
    t.simulatorHours = 0.0;
    t.flightHours = 2.25;
    t.forwarded = QDate(2026, 1, 10);
    return t;
}

// Applicants are numbered from 1, so "APPLICANT n" shows which row and page a test landed on.
std::vector<LoggedExam> tests(int count)
{
    std::vector<LoggedExam> all;
    for (int i = 1; i <= count; ++i)
        all.push_back(test(QStringLiteral("APPLICANT %1").arg(i)));
    return all;
}

// Widths as the report measures them: Arial 8.28 points on the landscape page.
double widthOf(const QString& text)
{
    // A fresh surface set up with the report's page, unit and font, so centred and right-aligned
    // places are computed from the same measured widths.
    RecordingSurface surface(PageFormat::letter(kDotsPerInch));
    surface.setOrientation(PageOrientation::Landscape);
    surface.setUnit(PrintUnit::Twips);
    surface.setFontName("Arial");
    surface.setFontSize(8.28);
    return surface.textWidth(text);
}

QPointF inTwips(const QPointF& pixels)
{
    // Recorded places are pixels at 600 dpi; multiplying by 2.4 gives twips, so 1000 pixels
    // becomes 2400 twips.
    return pixels * kTwipsPerPixel;
}

// The places (twips) of each printed text of one document.
std::multimap<QString, QPointF> textsOf(const RecordingSurface& surface, int document = 0)
{
    // A multimap, because the same text, such as "X", "C172" or "Date", prints more than once and
    // each place must be kept.
    std::multimap<QString, QPointF> texts;
    for (const RecordedItem& item : surface.itemsOf(Kind::Text))
        if (item.document == document)
            texts.insert({item.text, inTwips(item.place.topLeft())});
    return texts;
}

// Whether the text stands at the place, within a thousandth of a twip.
::testing::AssertionResult printedAt(const std::multimap<QString, QPointF>& texts,
                                     const QString& text, QPointF place)
{
    // All places the text printed at; success comes as soon as one lies within 1e-3 twips of the
    // wanted place on both axes.
    const auto [from, to] = texts.equal_range(text);
    for (auto it = from; it != to; ++it)
        if (std::abs(it->second.x() - place.x()) < 1e-3 &&
            std::abs(it->second.y() - place.y()) < 1e-3)
            return ::testing::AssertionSuccess();
    // On failure the message lists every place the text did print; nothing follows "at" when it
    // never printed.
    auto failure = ::testing::AssertionFailure() << '"' << text.toStdString() << "\" not at ("
                                                 << place.x() << ", " << place.y() << "); at";
    for (auto it = from; it != to; ++it)
        failure << " (" << it->second.x() << ", " << it->second.y() << ')';
    return failure;
}

double rowY(int row)
{
    // Row n's texts stand at 530n + 1500 twips: 2030 for row 1 and 9450 for row 15.
    return 530.0 * row + 1500;
}

// Centred items sit at (kSW − width) / 2, and the heading fields share y 650. Column headings come
// in two tiers. The affirmation, signature and three notes are stacked up from the bottom, with
// each note one text line below the last. Every item must be landscape and every text Arial 8.28,
// not bold.
TEST(ActivityReport, HeadingColumnHeadingsAndFootStandAtTheirTwips)
{
    RecordingSurface surface(PageFormat::letter(kDotsPerInch));
    printReport(surface, tests(3), kHeading, brokenLines);
    const auto texts = textsOf(surface);

    const QString title = "EXAMINER TESTING ACTIVITY LOG";
    EXPECT_TRUE(printedAt(texts, title, {(kSW - widthOf(title)) / 2, 100}));
    const QString span = "1-1-26 to 01/31/2026"; // as typed
    EXPECT_TRUE(printedAt(texts, span, {(kSW - widthOf(span)) / 2, 300}));
    EXPECT_TRUE(printedAt(texts, "Examiner Name: " + QString(41, u'_'), {200, 650}));
    EXPECT_TRUE(printedAt(texts, "SMITH, JOHN", {2000, 650}));
    // The designation label starts at mid-page (7920) and its value 2000 twips further right; the
    // examiner's pair uses 200 and 2000.
    EXPECT_TRUE(printedAt(texts, "Designation Number: " + QString(26, u'_'), {kSW / 2, 650}));
    EXPECT_TRUE(printedAt(texts, "DPE-1234", {kSW / 2 + 2000, 650}));
    const QString dateLine = "Date: " + QString(21, u'_');
    // The date label ends 100 twips inside the right edge, and the date value ends 500 twips
    // inside it.
    EXPECT_TRUE(printedAt(texts, dateLine, {kSW - widthOf(dateLine) - 100, 650}));
    EXPECT_TRUE(printedAt(texts, "12-12-2026", {kSW - widthOf("12-12-2026") - 500, 650}));

    // The first tier at 1150 names the groups and the second at 1500 the sub-columns; "Date"
    // appears in both, which the multimap keeps apart.
    const std::pair<QString, QPointF> headings[] = {
        {"Applicant's Name", {1000, 1150}},
        {"Aircraft Data", {4500, 1150}},
        {"Examination", {7900, 1150}},
        {"Results", {10300, 1150}},
        {"Duration of Test", {11900, 1150}},
        {"Date", {14200, 1150}},
        {"Type", {4000, 1500}},
        {"N Number", {5300, 1500}},
        {"Kind", {7400, 1500}},
        {"Date", {9300, 1500}},
        {"Sat.", {10200, 1500}},
        {"UnSat.", {10790, 1500}},
        {"Oral", {11480, 1500}},
        {"Sim.", {12280, 1500}},
        {"Flight", {13000, 1500}},
        {"Forwarded", {14000, 1500}},
    };
    for (const auto& [text, place] : headings)
        EXPECT_TRUE(printedAt(texts, text, place));

    // Placed by the width of "Page XX of XX" rather than its own text, so the page number starts
    // at the same x whatever the counts.
    EXPECT_TRUE(printedAt(texts, "Page 1 of 1", {kSW - widthOf("Page XX of XX") - 100, kSH - 200}));
    EXPECT_TRUE(printedAt(texts,
                          "I affirm that the information provided on this document is, to my "
                          "knowledge, correct, accurate and complete.",
                          {200, kSH - 1500}));
    EXPECT_TRUE(printedAt(texts, "SIGNATURE:" + QString(50, u'_'), {200, kSH - 1200}));
    EXPECT_TRUE(printedAt(texts, "Notes:", {200, kSH - 900}));
    // One text line's height, taken from the first text's recorded box and turned into twips,
    // spaces the three notes.
    const double line = surface.itemsOf(Kind::Text).front().place.height() * kTwipsPerPixel;
    EXPECT_TRUE(
        printedAt(texts, "1) All items must be completed for every applicant.", {700, kSH - 900}));
    EXPECT_TRUE(printedAt(texts,
                          "2) Items on this form are required by FAA Order 8900.1, Chapter 13, "
                          "Section 13-139, Paragraph F(4), Pilot Examiners Records.",
                          {700, kSH - 900 + line}));
    EXPECT_TRUE(printedAt(texts,
                          "3) The information contained in this record is required for the "
                          "renewal of your designation.",
                          {700, kSH - 900 + 2 * line}));

    for (const RecordedItem& item : surface.items()) {
        EXPECT_EQ(item.orientation, PageOrientation::Landscape);
        if (item.kind != Kind::Text)
            continue;
        EXPECT_EQ(item.fontName, "Arial");
        EXPECT_DOUBLE_EQ(item.fontPoints, 8.28);
        EXPECT_FALSE(item.bold);
    }
    // A single EndDocument, since three tests fit one page.
    EXPECT_EQ(surface.itemsOf(Kind::EndDocument).size(), 1u);
}

// Row 2 is a disapproval with 12 oral hours and null simulator hours, forwarding date and aircraft
// number; row 3 has no result. Sat and UnSat marks land at 10300 and 10900, hours print with one
// decimal, and null columns print nothing.
TEST(ActivityReport, RowsShowTheirTestsColumnByColumn)
{
    std::vector<LoggedExam> all = tests(3);
    all[1].result = "N"; // a disapproval
    all[1].oralHours = 12;
    all[1].simulatorHours = QVariant();
    all[1].forwarded = QVariant();
    all[1].aircraftNumber = QVariant();
    // A null result is marked UnSat, as row 3 expects.
    all[2].result = QVariant();
    RecordingSurface surface(PageFormat::letter(kDotsPerInch));
    printReport(surface, all, kHeading, brokenLines);
    const auto texts = textsOf(surface);

    const double y1 = rowY(1);
    EXPECT_TRUE(printedAt(texts, "APPLICANT 1", {600, y1}));
    EXPECT_TRUE(printedAt(texts, "C172", {3500, y1}));
    EXPECT_TRUE(printedAt(texts, "N12345", {5200, y1}));
    EXPECT_TRUE(printedAt(texts, "PRIVATE PILOT", {6400, y1}));
    EXPECT_TRUE(printedAt(texts, "01-09-2026", {9000, y1}));
    EXPECT_TRUE(printedAt(texts, "X", {10300, y1}));
    EXPECT_TRUE(printedAt(texts, "1.5", {11500, y1}));
    EXPECT_TRUE(printedAt(texts, "0.0", {12300, y1}));
    EXPECT_TRUE(printedAt(texts, "2.3", {13100, y1})); // halves away from zero
    EXPECT_TRUE(printedAt(texts, "01-10-2026", {14000, y1}));

    const double y2 = rowY(2);
    EXPECT_TRUE(printedAt(texts, "X", {10900, y2})); // UnSat.
    EXPECT_TRUE(printedAt(texts, "12.0", {11500, y2}));
    EXPECT_TRUE(printedAt(texts, "X", {10900, rowY(3)})); // no result is no pass
    // Three marks in all: one per row, none of them doubled.
    EXPECT_EQ(texts.count("X"), 3u);
    // Null columns print nothing: one aircraft number, two forwarding dates.
    EXPECT_EQ(texts.count("N12345"), 2u);
    EXPECT_EQ(texts.count("01-10-2026"), 2u);
    // Rows 1 and 3 each print 0.0 simulator hours; row 2's null prints nothing.
    EXPECT_EQ(texts.count("0.0"), 2u);
}

// With only two tests the page still numbers all fifteen rows, " 1" to " 15" at x 250. It draws
// fourteen pen-10 separators from 200 to kSW − 100, with none below row 15.
TEST(ActivityReport, EveryRowHasItsNumberAndALineBelowButTheLast)
{
    RecordingSurface surface(PageFormat::letter(kDotsPerInch));
    printReport(surface, tests(2), kHeading, brokenLines);
    const auto texts = textsOf(surface);
    for (int row = 1; row <= 15; ++row)
        EXPECT_TRUE(printedAt(texts, QStringLiteral(" %1").arg(row), {250, rowY(row)}));
    EXPECT_TRUE(printedAt(texts, "APPLICANT 2", {600, rowY(2)}));
    EXPECT_EQ(texts.count("C172"), 2u);

    std::vector<double> separators;
    for (const RecordedItem& line : surface.itemsOf(Kind::Line)) {
        const QPointF from = inTwips(line.place.topLeft());
        const QPointF to = inTwips(line.place.bottomRight());
        // Separators are told apart by running the full width at pen 10; the line at 1800 is full
        // width but pen 15, and the 1400 line spans only 3400 to 13600.
        if (std::abs(from.x() - 200) < 1e-6 && std::abs(to.x() - (kSW - 100)) < 1e-6 &&
            line.penWidth == 10)
            separators.push_back(from.y());
    }
    ASSERT_EQ(separators.size(), 14u);
    for (int row = 1; row <= 14; ++row)
        EXPECT_NEAR(separators[static_cast<size_t>(row - 1)], 530.0 * row + 1850, 1e-6);
}

// One pen-15 rectangle frames the grid. Group dividers run its full height at pen 15, and
// sub-column dividers start at 1400 at pen 10.
TEST(ActivityReport, TheGridIsDrawnWithBothPens)
{
    RecordingSurface surface(PageFormat::letter(kDotsPerInch));
    printReport(surface, tests(1), kHeading, brokenLines);
    // kSH − 1700 is 10540 twips, the bottom of the grid, which lies 200 twips above the
    // affirmation.
    const double bottom = kSH - 1700;
    const double right = kSW - 100;

    const auto rectangles = surface.itemsOf(Kind::Rectangle);
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_EQ(rectangles[0].penWidth, 15);
    EXPECT_NEAR(inTwips(rectangles[0].place.topLeft()).x(), 200, 1e-6);
    EXPECT_NEAR(inTwips(rectangles[0].place.topLeft()).y(), 1000, 1e-6);
    EXPECT_NEAR(inTwips(rectangles[0].place.bottomRight()).x(), right, 1e-6);
    EXPECT_NEAR(inTwips(rectangles[0].place.bottomRight()).y(), bottom, 1e-6);

    struct Line {
        QPointF from;
        QPointF to;
        int pen;
    };
    // A pen-15 rule under the headings at 1800, and a pen-10 rule at 1400 between the two heading
    // tiers from 3400 to 13600.
    std::vector<Line> expected = {{{200, 1800}, {right, 1800}, 15},
                                  {{3400, 1400}, {13600, 1400}, 10}};
    for (const double x : {3400, 6300, 10100, 11300, 13600})
        expected.push_back({{x, 1000}, {x, bottom}, 15});
    for (const double x : {5100, 8900, 10700, 12100, 12900})
        expected.push_back({{x, 1400}, {x, bottom}, 10});
    const auto lines = surface.itemsOf(Kind::Line);
    for (const Line& want : expected) {
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const RecordedItem& l) {
            const QPointF from = inTwips(l.place.topLeft());
            const QPointF to = inTwips(l.place.bottomRight());
            return l.penWidth == want.pen && std::abs(from.x() - want.from.x()) < 1e-6 &&
                   std::abs(from.y() - want.from.y()) < 1e-6 &&
                   std::abs(to.x() - want.to.x()) < 1e-6 && std::abs(to.y() - want.to.y()) < 1e-6;
        });
        EXPECT_TRUE(found) << "no line of pen " << want.pen << " from " << want.from.x() << ", "
                           << want.from.y() << " to " << want.to.x() << ", " << want.to.y();
    }
    // The fourteen row separators are the only other lines, so any further drawn line fails here.
    EXPECT_EQ(lines.size(), expected.size() + 14); // and the row separators
}

// A sixteenth test starts a second document. Its rows are numbered from 16, and its heading takes
// the examiner and designation of its own first test. The affirmation and notes print on the last
// page only.
TEST(ActivityReport, FifteenTestsFillOnePageAndSixteenTwo)
{
    {
        RecordingSurface surface(PageFormat::letter(kDotsPerInch));
        printReport(surface, tests(15), kHeading, brokenLines);
        EXPECT_EQ(surface.itemsOf(Kind::EndDocument).size(), 1u);
        const auto texts = textsOf(surface);
        EXPECT_TRUE(printedAt(texts, "APPLICANT 15", {600, rowY(15)}));
        EXPECT_EQ(texts.count("Page 1 of 1"), 1u);
    }
    std::vector<LoggedExam> sixteen = tests(16);
    sixteen[15].examiner = "SMITH, J";
    sixteen[15].designation = "DPE-99";
    RecordingSurface surface(PageFormat::letter(kDotsPerInch));
    printReport(surface, sixteen, kHeading, brokenLines);
    ASSERT_EQ(surface.itemsOf(Kind::EndDocument).size(), 2u);

    const auto first = textsOf(surface, 0);
    EXPECT_TRUE(printedAt(first, "APPLICANT 15", {600, rowY(15)}));
    EXPECT_TRUE(printedAt(first, " 15", {250, rowY(15)}));
    EXPECT_TRUE(printedAt(first, "Page 1 of 2", {kSW - widthOf("Page XX of XX") - 100, kSH - 200}));
    EXPECT_EQ(first.count("Notes:"), 0u); // the affirmation is on the last page only
    EXPECT_TRUE(printedAt(first, "SMITH, JOHN", {2000, 650}));

    const auto second = textsOf(surface, 1);
    EXPECT_TRUE(printedAt(second, "APPLICANT 16", {600, rowY(1)}));
    EXPECT_EQ(second.count("C172"), 1u); // rows 17 to 30 stay empty
    for (int row = 1; row <= 15; ++row)
        EXPECT_TRUE(printedAt(second, QStringLiteral(" %1").arg(15 + row), {250, rowY(row)}));
    EXPECT_TRUE(printedAt(second, "SMITH, J", {2000, 650})); // the first test of the page
    EXPECT_TRUE(printedAt(second, "DPE-99", {kSW / 2 + 2000, 650}));
    EXPECT_TRUE(
        printedAt(second, "Page 2 of 2", {kSW - widthOf("Page XX of XX") - 100, kSH - 200}));
    EXPECT_EQ(second.count("Notes:"), 1u);
    // Every page, not only the first, must stay landscape.
    for (const RecordedItem& item : surface.items())
        EXPECT_EQ(item.orientation, PageOrientation::Landscape);
}

// Only the first two lines of the kind print. A single line sits on the row's line; with two, the
// first rises 150 twips above it. A line longer than 30 characters is cut to 30.
TEST(ActivityReport, TheExaminationKindPrintsItsFirstTwoShownLines)
{
    const QString forty = QString(40, u'K');
    struct Case {
        QString kind;
        std::vector<std::pair<QString, double>> printed; // text and its rise above the row line
    };
    const Case cases[] = {
        {"PRIVATE", {{"PRIVATE", 0}}},
        {"PRIVATE\nINSTRUMENT", {{"PRIVATE", 150}, {"INSTRUMENT", 0}}},
        {"ONE\nTWO\nTHREE", {{"ONE", 150}, {"TWO", 0}}},
        {forty, {{forty.left(30), 0}}},
        {"A\n" + forty, {{"A", 150}, {forty.left(30), 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        std::vector<LoggedExam> one = tests(1);
        one[0].examination = c.kind;
        RecordingSurface surface(PageFormat::letter(kDotsPerInch));
        printReport(surface, one, kHeading, brokenLines);
        std::vector<std::pair<QString, double>> printed;
        for (const RecordedItem& item : surface.itemsOf(Kind::Text)) {
            const QPointF place = inTwips(item.place.topLeft());
            // x 6400 is the Kind column, so only the examination kind's texts are collected.
            if (std::abs(place.x() - 6400) < 1e-6)
                printed.push_back({item.text, std::round(rowY(1) - place.y())});
        }
        EXPECT_EQ(printed, c.printed);
    }
}

TEST(ActivityReport, PagesAreCountedFifteenTestsToAPage)
{
    // reportPageCount rounds up by fifteen: 15 tests need 1 page, 16 need 2 and 31 need 3.
    const std::pair<std::size_t, int> cases[] = {{1, 1}, {15, 1}, {16, 2}, {30, 2}, {31, 3}};
    for (const auto& [tests, pages] : cases)
        EXPECT_EQ(reportPageCount(tests), pages) << tests;
}

} // namespace
} // namespace formdesk
