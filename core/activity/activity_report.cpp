/*
 * Prints the examiner testing activity log onto a PrintSurface, with every place given in twips.
 * printReportPage resets the orientation, unit and font, then draws the heading, grid, column
 * headings, rows and foot in that order, and ends the document. printReport calls it once per
 * page, so each page is a document of its own. A page's rows take the tests from (page − 1) ×
 * kTestsPerPage onward, and its heading takes the examiner and designation from the first of them.
 * Null values print as nothing.
 */
#include "core/activity/activity_report.h"

#include "core/platform/dates.h"
#include "core/platform/numbers.h"
#include "core/platform/texts.h"
#include "core/printing/print_surface.h"

#include <array>

namespace formdesk {

namespace {

// Font and size are set again on every page by printReportPage, because each page starts a new
// document.
const QString kFontName = QStringLiteral("Arial");
constexpr double kFontPoints = 8.28;

constexpr int kThickPen = 15; // printer pixels
constexpr int kThinPen = 10;

// The examination kind prints at most two of its lines, each this long.
constexpr int kExaminationLines = 2;
constexpr int kExaminationLineLength = 30;

struct Heading {
    const char* text;
    double x;
    double y;
};

// The first six entries are the group titles at y 1150; the other ten are the subheadings at y
// 1500 beneath them.
constexpr std::array<Heading, 16> kColumnHeadings{{
    {"Applicant's Name", 1000, 1150},
    {"Aircraft Data", 4500, 1150},
    {"Examination", 7900, 1150},
    {"Results", 10300, 1150},
    {"Duration of Test", 11900, 1150},
    {"Date", 14200, 1150},
    {"Type", 4000, 1500},
    {"N Number", 5300, 1500},
    {"Kind", 7400, 1500},
    {"Date", 9300, 1500},
    {"Sat.", 10200, 1500},
    {"UnSat.", 10790, 1500},
    {"Oral", 11480, 1500},
    {"Sim.", 12280, 1500},
    {"Flight", 13000, 1500},
    {"Forwarded", 14000, 1500},
}};

// Thick lines run from the top of the box (1000) and part the groups. Thin ones start at 1400,
// under the group titles, and split columns within a group: 5100, for example, parts Type from N
// Number under Aircraft Data.
constexpr std::array<double, 5> kThickColumns{3400, 6300, 10100, 11300, 13600};
constexpr std::array<double, 5> kThinColumns{5100, 8900, 10700, 12100, 12900};

// A text that keeps the position after it.
void textAt(PrintSurface& surface, double x, double y, const QString& text)
{
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.printText(text);
}

// A text that ends its line.
void lineAt(PrintSurface& surface, double x, double y, const QString& text)
{
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.printLine(text);
}

// Null prints as nothing.
QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// A value that converts to a valid date is printed with formatDate; any other value prints as its
// own text, so a date stored as unreadable text still shows.
QString dateOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QDate date = value.toDate();
    return date.isValid() ? formatDate(date) : value.toString();
}

// A null prints nothing rather than a number; any other value prints with one decimal.
QString hoursOf(const QVariant& value)
{
    return value.isNull() ? QString() : formatOneDecimal(value.toDouble());
}

// The row's line: where its texts stand.
double rowY(int row)
{
    // Row 1 stands at 2030 and each further row 530 lower, so row 15 stands at 9450; row 0 would
    // fall on the subheading line at 1500.
    return 530.0 * row + 1500;
}

// The title and the span are centred by their measured width. The examiner and designation come
// from `first` and are printed over blank underlines. Today's date ends 500 twips from the right
// edge, over the underline that ends 100 from it.
void printHeading(PrintSurface& surface, const LoggedExam& first, const ReportHeading& heading)
{
    const double width = surface.printableWidth();
    const QString title = QStringLiteral("EXAMINER TESTING ACTIVITY LOG");
    lineAt(surface, (width - surface.textWidth(title)) / 2, 100, title);
    const QString span = heading.from + QStringLiteral(" to ") + heading.to;
    lineAt(surface, (width - surface.textWidth(span)) / 2, 300, span);

    textAt(surface, 200, 650, QStringLiteral("Examiner Name: ") + QString(41, u'_'));
    textAt(surface, 2000, 650, textOf(first.examiner));
    textAt(surface, width / 2, 650, QStringLiteral("Designation Number: ") + QString(26, u'_'));
    textAt(surface, width / 2 + 2000, 650, textOf(first.designation));
    const QString dateLine = QStringLiteral("Date: ") + QString(21, u'_');
    textAt(surface, width - surface.textWidth(dateLine) - 100, 650, dateLine);
    const QString today = formatDate(heading.today);
    textAt(surface, width - surface.textWidth(today) - 500, 650, today);
}

void printGrid(PrintSurface& surface)
{
    const double right = surface.printableWidth() - 100;
    // The box ends 1700 twips above the bottom of the printable area, leaving room for the foot.
    const double bottom = surface.printableHeight() - 1700;
    surface.setPenWidth(kThickPen);
    surface.drawRectangle({200, 1000}, {right, bottom});
    surface.drawLine({200, 1800}, {right, 1800});
    for (const double x : kThickColumns)
        surface.drawLine({x, 1000}, {x, bottom});
    surface.setPenWidth(kThinPen);
    // This line separates group titles from subheadings and spans only the grouped columns, from
    // Aircraft Data through Duration of Test.
    surface.drawLine({3400, 1400}, {13600, 1400});
    for (const double x : kThinColumns)
        surface.drawLine({x, 1400}, {x, bottom});
}

void printColumnHeadings(PrintSurface& surface)
{
    for (const Heading& h : kColumnHeadings)
        lineAt(surface, h.x, h.y, QString::fromLatin1(h.text));
}

// The examination kind as the Examination box wraps it: with two lines or
// more the first stands 150 twips above the row's line.
void printExamination(PrintSurface& surface, const QVariant& kind, double y,
                      const ExaminationLines& examinationLines)
{
    if (kind.isNull())
        return;
    // The caller's ExaminationLines breaks the text where the details panel's box does. Only the
    // first two lines print, each cut to 30 characters; any further lines are dropped.
    const QStringList lines = examinationLines(kind.toString());
    if (lines.size() >= kExaminationLines) {
        textAt(surface, 6400, y - 150, firstChars(lines[0], kExaminationLineLength));
        textAt(surface, 6400, y, firstChars(lines[1], kExaminationLineLength));
    } else if (!lines.isEmpty()) {
        textAt(surface, 6400, y, firstChars(lines[0], kExaminationLineLength));
    }
}

void printTest(PrintSurface& surface, const LoggedExam& test, double y,
               const ExaminationLines& examinationLines)
{
    printExamination(surface, test.examination, y, examinationLines);
    textAt(surface, 600, y, textOf(test.applicant));
    textAt(surface, 3500, y, textOf(test.aircraftType));
    textAt(surface, 5200, y, textOf(test.aircraftNumber));
    textAt(surface, 9000, y, dateOf(test.examDate));
    // Only a result of exactly "Y" marks Sat. (10300); "N", any other text and null all mark
    // UnSat. (10900).
    const bool passed = textOf(test.result) == QStringLiteral("Y");
    textAt(surface, passed ? 10300 : 10900, y, QStringLiteral("X"));
    textAt(surface, 11500, y, hoursOf(test.oralHours));
    textAt(surface, 12300, y, hoursOf(test.simulatorHours));
    textAt(surface, 13100, y, hoursOf(test.flightHours));
    textAt(surface, 14000, y, dateOf(test.forwarded));
}

// Every row shows its number and, but the last, the line below it, whether
// a test fills it or not.
void printRows(PrintSurface& surface, const std::vector<LoggedExam>& tests, int page,
               const ExaminationLines& examinationLines)
{
    const double right = surface.printableWidth() - 100;
    // The 0-based index of the page's first test: page 2 starts at index 15.
    const std::size_t firstOfPage = static_cast<std::size_t>(page - 1) * kTestsPerPage;
    for (int row = 1; row <= kTestsPerPage; ++row) {
        const double y = rowY(row);
        const std::size_t index = firstOfPage + static_cast<std::size_t>(row - 1);
        // Rows past the last test stay empty but keep their number and line, so a short last page
        // still shows the full grid.
        if (index < tests.size())
            printTest(surface, tests[index], y, examinationLines);
        // Numbers continue across pages: page 2, row 3 prints 18.
        lineAt(surface, 250, y, numberTextWithSignPlace(kTestsPerPage * (page - 1) + row));
        if (row < kTestsPerPage) {
            surface.setPenWidth(kThinPen);
            // Row 1's line lies at 2380, between its own text at 2030 and row 2's text at 2560.
            surface.drawLine({200, 530.0 * row + 1850}, {right, 530.0 * row + 1850});
        }
    }
}

void printFoot(PrintSurface& surface, int page, int pages)
{
    const double width = surface.printableWidth();
    const double height = surface.printableHeight();
    const QString pageText = QStringLiteral("Page %1 of %2").arg(page).arg(pages);
    // The position is measured from "Page XX of XX" rather than the real text, so the page number
    // starts at the same x on every page.
    textAt(surface, width - surface.textWidth(QStringLiteral("Page XX of XX")) - 100, height - 200,
           pageText);
    // Only the last page carries the affirmation, the signature line and the notes.
    if (page != pages)
        return;
    lineAt(surface, 200, height - 1500,
           QStringLiteral("I affirm that the information provided on this document is, to my "
                          "knowledge, correct, accurate and complete."));
    lineAt(surface, 200, height - 1200, QStringLiteral("SIGNATURE:") + QString(50, u'_'));
    textAt(surface, 200, height - 900, QStringLiteral("Notes:"));
    const QString notes[] = {
        QStringLiteral("1) All items must be completed for every applicant."),
        QStringLiteral("2) Items on this form are required by FAA Order 8900.1, Chapter 13, "
                       "Section 13-139, Paragraph F(4), Pilot Examiners Records."),
        QStringLiteral("3) The information contained in this record is required for the "
                       "renewal of your designation."),
    };
    // "Notes:" was printed with textAt, which keeps its position, so the first note shares its
    // line at x 700, and each printLine moves the next note down.
    for (const QString& note : notes) {
        surface.setCurrentX(700);
        surface.printLine(note);
    }
}

} // namespace

int reportPageCount(std::size_t tests)
{
    // Rounds up: 0 tests give 0 pages, 15 give 1, 16 give 2.
    return static_cast<int>((tests + kTestsPerPage - 1) / kTestsPerPage);
}

void printReportPage(PrintSurface& surface, const std::vector<LoggedExam>& tests, int page,
                     const ReportHeading& heading, const ExaminationLines& examinationLines)
{
    // Each page is a document of its own: everything is set anew.
    surface.setOrientation(PageOrientation::Landscape);
    surface.setUnit(PrintUnit::Twips);
    surface.setFontName(kFontName);
    surface.setFontSize(kFontPoints);
    surface.setFontBold(false);

    const std::size_t first = static_cast<std::size_t>(page - 1) * kTestsPerPage;
    // tests.at throws std::out_of_range when the page has no first test, for example page 1 of an
    // empty list. printReport only asks for pages up to reportPageCount, each of which has one.
    printHeading(surface, tests.at(first), heading);
    printGrid(surface);
    printColumnHeadings(surface);
    printRows(surface, tests, page, examinationLines);
    printFoot(surface, page, reportPageCount(tests.size()));
    surface.endDocument();
}

void printReport(PrintSurface& surface, const std::vector<LoggedExam>& tests,
                 const ReportHeading& heading, const ExaminationLines& examinationLines)
{
    // With no tests there are no pages, so no document is begun.
    const int pages = reportPageCount(tests.size());
    for (int page = 1; page <= pages; ++page)
        printReportPage(surface, tests, page, heading, examinationLines);
}

} // namespace formdesk
