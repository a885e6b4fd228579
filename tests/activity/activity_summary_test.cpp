// The summary panel and the report it prints, through the real main window.
#include "core/platform/units.h"
#include "core/printing/recording_surface.h"
#include "core/sheet/shown_lines.h"
#include "forms/forms.h"
#include "support/gtest_value_printers.h"
#include "support/pdf_text.h"
#include "support/sqlite_fixture.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

using Kind = RecordedItem::Kind;

// Log file in the fixture folder; the tests add rows to it, delete it and damage it.
const QString kLog = "8060Sum.MDB";

// Builds the main window for form8060_4 and starts it in the constructor, so each test begins with
// a running window and with the folder, printers, files and messages helpers of WindowFixture.
struct Summary : WindowFixture {
    Summary() : WindowFixture(form8060_4()) { start(); }

    // Adds one Activity row with a fixed designation, aircraft type and result; the values are
    // placed into the SQL text with QString::arg, so callers pass plain names and dates.
    void addTest(const QString& examiner, const QString& date, const QString& applicant,
                 const QString& kind = "PRIVATE PILOT")
    {
        folder.exec(kLog, QString("INSERT INTO Activity (Examiner, Designation, ExamDate, AppName,"
                                  " AirType, ExamKind, Result) VALUES ('%1', 'DPE-1', '%2', '%3',"
                                  " 'C172', '%4', 'Y')")
                              .arg(examiner, date, applicant, kind));
    }

    // findChild returns null when the window has no child of that name.
    QWidget* panel() const { return window->findChild<QWidget*>("SSPanel1"); }
    QComboBox* names() const { return window->findChild<QComboBox*>("Combo2"); }
    QLineEdit* from() const { return window->findChild<QLineEdit*>("Text4_0"); }
    QLineEdit* to() const { return window->findChild<QLineEdit*>("Text4_1"); }

    // Opens the panel through runCommand with the PrintSummary command name.
    void open() { runCommand(*window, "PrintSummary"); }
    // Sets the examiner box's edit text rather than picking an item, and types both dates as raw
    // text; the dates are checked only when a button is clicked.
    void choose(const QString& name, const QString& first, const QString& last)
    {
        names()->setEditText(name);
        from()->setText(first);
        to()->setText(last);
    }
    void click(const char* button) { clickButton(*window, button); }
    // Keeps the combo's order, so comparisons check both which names are listed and where.
    QStringList listed() const
    {
        QStringList items;
        for (int i = 0; i < names()->count(); ++i)
            items << names()->itemText(i);
        return items;
    }
    // The texts of a job, in the order printed.
    QStringList textsOfJob(size_t job) const
    {
        QStringList texts;
        // Only text items are kept, in the order the surface recorded them.
        for (const RecordedItem& item : printers.jobs().at(job).surface->itemsOf(Kind::Text))
            texts << item.text;
        return texts;
    }
};

// The question asked when no printer is set up; the answer decides whether a PDF export follows.
ExpectedMessage noPrinter(Answer answer)
{
    return {"No printer is set up on this computer, or the printing system is not running, so "
            "nothing can be printed.\n\nDo you want to save the same pages as a PDF file instead?",
            "Print Summary", Buttons::YesNo, Icon::Warning, answer};
}

TEST(ActivitySummary, ThePanelListsEachExaminerOnceAlphabetically)
{
    Summary s;
    // The names include an empty one, a blank one, a duplicate and case variants; the expected
    // list shows that empty and blank names are dropped, exact duplicates merge, and "SMITH" and
    // "Smith" both stay.
    for (const char* name : {"Smith", "adams", "", " ", "Smith", "SMITH", "Baker"})
        s.addTest(name, "2026-01-02", "A");
    // A row with a NULL examiner must neither appear nor stop the list from filling.
    s.folder.exec(kLog, "INSERT INTO Activity (Examiner) VALUES (NULL)");
    EXPECT_FALSE(s.panel()->isVisible());
    s.open();

    ASSERT_TRUE(s.panel()->isVisible());
    // The expected geometry is written in twips and converted with twipsToPixels.
    EXPECT_EQ(s.panel()->geometry(), QRect(twipsToPixels(4296), twipsToPixels(1644),
                                           twipsToPixels(4500), twipsToPixels(3651)));
    EXPECT_EQ(s.listed(), QStringList({"adams", "Baker", "SMITH", "Smith"}));
    // The first listed name is chosen when the panel opens.
    EXPECT_EQ(s.names()->currentText(), "adams");

    // Each showing reads the log anew.
    s.click("Command3D2_1");
    EXPECT_FALSE(s.panel()->isVisible());
    // A row added while the panel is hidden must appear on the next open.
    s.addTest("Carter", "2026-01-02", "B");
    s.open();
    EXPECT_EQ(s.listed(), QStringList({"adams", "Baker", "Carter", "SMITH", "Smith"}));
}

TEST(ActivitySummary, ContinuePrintsEachPageAsAJobOfItsOwnAndClosesThePanel)
{
    Summary s;
    // Sixteen tests in the span for one examiner, one of them under a lower-case name; the three
    // rows after them fall outside the span or belong to another examiner.
    for (int n = 1; n <= 16; ++n)
        s.addTest(n == 3 ? "smith" : "Smith", QString("2026-01-%1").arg(n, 2, 10, QChar('0')),
                  QString("APPLICANT %1").arg(n));
    s.addTest("Smith", "2025-12-31", "BEFORE");
    s.addTest("Smith", "2027-01-01", "AFTER");
    s.addTest("Jones", "2026-01-05", "OTHER EXAMINER");
    s.open();
    // The dates are typed in two different forms, and the range line prints them as typed.
    s.choose("Smith", "1-1-26", "12/31/2026");
    s.click("Command3D2_0");

    EXPECT_FALSE(s.panel()->isVisible());
    // Page one ends with APPLICANT 15 and page two holds APPLICANT 16, so sixteen matching rows
    // make two jobs.
    ASSERT_EQ(s.printers.jobs().size(), 2u);
    EXPECT_EQ(s.printers.jobs()[0].title, "EXAMINER TESTING ACTIVITY LOG, page 1 of 2");
    EXPECT_EQ(s.printers.jobs()[1].title, "EXAMINER TESTING ACTIVITY LOG, page 2 of 2");
    for (const auto& job : s.printers.jobs()) {
        EXPECT_TRUE(job.sent);
        // Each page must be drawn while busyWhileDrawn records the window as busy.
        EXPECT_TRUE(job.busyWhileDrawn);
        for (const RecordedItem& item : job.surface->items())
            EXPECT_EQ(item.orientation, PageOrientation::Landscape);
    }
    const QStringList first = s.textsOfJob(0);
    const QStringList second = s.textsOfJob(1);
    EXPECT_TRUE(first.contains("1-1-26 to 12/31/2026"));
    EXPECT_TRUE(first.contains("APPLICANT 3")); // the name compares without regard to capitals
    EXPECT_TRUE(first.contains("APPLICANT 15"));
    EXPECT_TRUE(first.contains("Page 1 of 2"));
    EXPECT_TRUE(second.contains("APPLICANT 16"));
    EXPECT_TRUE(second.contains("Page 2 of 2"));
    EXPECT_TRUE(second.contains("12-12-2026")); // the day of printing
    for (const char* other : {"BEFORE", "AFTER", "OTHER EXAMINER"})
        EXPECT_FALSE(first.contains(other) || second.contains(other)) << other;
}

TEST(ActivitySummary, NothingInTheSpanPrintsNothingAndKeepsThePanel)
{
    Summary s;
    s.addTest("Smith", "2026-01-02", "A");
    s.open();
    // The span lies after the only row, so nothing matches.
    s.choose("Smith", "2-1-26", "2-28-26");
    // Both Continue and export are tried; neither prints, proposes a file nor closes the panel.
    s.click("Command3D2_0");
    s.click("Command3D2_2");
    EXPECT_TRUE(s.printers.jobs().empty());
    EXPECT_TRUE(s.panel()->isVisible());
    EXPECT_TRUE(s.files.proposed().empty());
}

TEST(ActivitySummary, ADateThatIsNoDateIsToldAndTheChoicesStay)
{
    Summary s;
    s.addTest("Smith", "2026-01-02", "A");
    s.open();
    // The From date has out-of-range parts and the To date is a single blank; one message lists
    // both, and the blank counts as missing.
    s.choose("Smith", "13-45-99", " ");
    s.messages.expect({"The From date \"13-45-99\" is not a date.\nThe To date is missing.\n\n"
                       "Type each date as month, day and year, for example 12-12-2026.",
                       "Print Summary", Buttons::Ok, Icon::Warning});
    s.click("Command3D2_0");
    EXPECT_TRUE(s.printers.jobs().empty());
    EXPECT_TRUE(s.panel()->isVisible());
    EXPECT_EQ(s.from()->text(), "13-45-99");
    EXPECT_EQ(s.names()->currentText(), "Smith");

    s.choose("Smith", "1-1-26", "1.2.26"); // a time is not a date
    s.messages.expect({"The To date \"1.2.26\" is not a date.\n\n"
                       "Type each date as month, day and year, for example 12-12-2026.",
                       "Print Summary", Buttons::Ok, Icon::Warning});
    // Export checks the dates the same way and proposes no file.
    s.click("Command3D2_2");
    EXPECT_TRUE(s.files.proposed().empty());

    // Cancel closes the panel whatever the dates.
    s.click("Command3D2_1");
    EXPECT_FALSE(s.panel()->isVisible());
}

TEST(ActivitySummary, ExportWritesEveryPageIntoOneFile)
{
    // The PDF text is read with the external pdftotext tool, so the test is skipped where it is
    // absent.
    if (pdftotextTool().isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Summary s;
    for (int n = 1; n <= 16; ++n)
        s.addTest("Smith", "2026-03-04", QString("APPLICANT%1").arg(n));
    s.open();
    s.choose("Smith", "3/1/26", "3/31/26");
    QTemporaryDir out;
    const QString file = out.filePath("log.pdf");
    // The save dialog is answered in advance with a path in the temporary folder.
    s.files.answer(file);
    s.click("Command3D2_2");

    ASSERT_EQ(s.files.proposed().size(), 1u);
    // The proposed name holds the examiner and both dates rewritten with two-digit month and day
    // and a four-digit year.
    EXPECT_EQ(QFileInfo(s.files.proposed()[0]).fileName(),
              "Activity log Smith 03-01-2026 to 03-31-2026.pdf");
    EXPECT_TRUE(s.printers.jobs().empty());
    EXPECT_FALSE(s.panel()->isVisible());
    const PdfText pdf = readPdf(file);
    ASSERT_EQ(pdf.pages(), 2);
    // Every page has the same landscape size, wider than tall.
    for (const QSizeF& size : pdf.pageSizes)
        EXPECT_EQ(size, QSizeF(792, 612));
    // The applicant texts have no spaces, so each stays one word in the extracted text.
    EXPECT_TRUE(pdf.wordsOf(0).contains("APPLICANT15"));
    EXPECT_TRUE(pdf.wordsOf(1).contains("APPLICANT16"));
}

TEST(ActivitySummary, WithoutAPrinterThePagesCanBeSavedAsAPdf)
{
    Summary s;
    s.addTest("Smith", "2026-03-04", "A");
    // With no default printer, Continue asks the noPrinter question instead of printing.
    s.printers.defaultName.reset();
    s.open();
    s.choose("Smith", "3/1/26", "3/31/26");
    // Answering No keeps the panel and proposes no file; answering Yes below leads to the save
    // dialog and closes the panel.
    s.messages.expect(noPrinter(Answer::No));
    s.click("Command3D2_0");
    EXPECT_TRUE(s.panel()->isVisible());
    EXPECT_TRUE(s.files.proposed().empty());

    QTemporaryDir out;
    s.messages.expect(noPrinter(Answer::Yes));
    s.files.answer(out.filePath("log.pdf"));
    s.click("Command3D2_0");
    EXPECT_TRUE(QFile::exists(out.filePath("log.pdf")));
    EXPECT_FALSE(s.panel()->isVisible());
}

TEST(ActivitySummary, APageThePrinterRefusesIsToldAndEndsTheReport)
{
    Summary s;
    // Thirty-one rows fill three pages.
    for (int n = 1; n <= 31; ++n)
        s.addTest("Smith", "2026-03-04", QString("APPLICANT %1").arg(n));
    s.open();
    s.choose("Smith", "3/1/26", "3/31/26");
    // The first job is taken and the second refused with a reason; the message quotes that reason
    // and the refused page's title.
    s.printers.refuse(std::nullopt);
    s.printers.refuse(QStringLiteral("Printer jammed"));
    s.messages.expect({"\"EXAMINER TESTING ACTIVITY LOG, page 2 of 3\" was not printed: the "
                       "printer \"Office printer\" did not take it (Printer jammed).",
                       "Print Summary", Buttons::Ok, Icon::Critical});
    s.click("Command3D2_0");
    ASSERT_EQ(s.printers.jobs().size(), 2u); // page 3 is not tried
    EXPECT_TRUE(s.printers.jobs()[0].sent);
    EXPECT_FALSE(s.printers.jobs()[1].sent);
    // A refused page leaves the panel open.
    EXPECT_TRUE(s.panel()->isVisible());
}

TEST(ActivitySummary, AMissingLogIsToldAndNoPanelShows)
{
    Summary s;
    // Removing the log makes opening it fail.
    ASSERT_TRUE(QFile::remove(s.folder.file(kLog)));
    // The message is expected with empty text, and its text is checked afterwards only by its
    // opening, because the cause follows the colon.
    s.messages.expect({"", "Print Summary", Buttons::Ok, Icon::Warning, Answer::Ok, false});
    s.open();
    ASSERT_EQ(s.messages.asked().size(), 1u);
    EXPECT_TRUE(s.messages.asked()[0].text.startsWith(
        "The activity log 8060Sum.MDB could not be opened, so no summary can be printed:\n"));
    EXPECT_FALSE(s.panel()->isVisible());
}

// The panel opens from the log's index without reading the log whole; the
// check behind the panel finds the damage, and the report waits for it and
// reads the repaired log.
TEST(ActivitySummary, ALogDamagedWhereTheReportReadsIsRepairedBeforeItPrints)
{
    Summary s;
    // Four hundred long rows spread the table over many pages, so a leaf page can be damaged.
    const QString padding(200, QChar('x'));
    for (int n = 1; n <= 400; ++n)
        s.addTest("Smith", "2026-03-04", QString("APPLICANT %1 %2").arg(n).arg(padding));
    // A positive result means a page was damaged; without one the rest of the test proves nothing.
    ASSERT_GT(damageLeafPageOf(s.folder.file(kLog), "Activity"), 0);

    s.open();
    ASSERT_TRUE(s.panel()->isVisible());
    EXPECT_EQ(s.listed(), QStringList({"Smith"}));
    // Opening the panel raises no message, so the damage is not seen yet.
    EXPECT_TRUE(s.messages.asked().empty());

    s.choose("Smith", "3/1/26", "3/31/26");
    s.messages.expect({"", "Print Summary", Buttons::Ok, Icon::Warning, Answer::Ok, false});
    s.click("Command3D2_0");
    ASSERT_EQ(s.messages.asked().size(), 1u);
    EXPECT_TRUE(s.messages.asked()[0].text.startsWith(s.folder.file(kLog) +
                                                      " was damaged and has been repaired"))
        << s.messages.asked()[0].text.toStdString();
    // The damaged log is kept beside the repaired one as one copy.
    EXPECT_EQ(QDir(s.folder.path()).entryList({"8060Sum.MDB.damaged-*"}, QDir::Files).size(), 1);
    EXPECT_FALSE(s.printers.jobs().empty());
    EXPECT_FALSE(s.panel()->isVisible());
}

TEST(ActivitySummary, TheExaminationKindWrapsAsTheDetailsPanelShowsIt)
{
    Summary s;
    // Long enough to wrap onto at least three lines in the examination box.
    const QString kind = "COMMERCIAL PILOT AIRPLANE SINGLE ENGINE LAND AIRPLANE MULTIENGINE LAND "
                         "INSTRUMENT AIRPLANE";
    s.addTest("Smith", "2026-03-04", "A", kind);
    auto* examination = s.window->findChild<QPlainTextEdit*>("Text3_3");
    // The box's own text is set so the test can show that measuring the kind leaves it untouched.
    examination->setPlainText("THE PANEL'S OWN");
    // shownLines gives the lines the box would show for the kind text.
    const QStringList shown = shownLines(*examination, kind);
    ASSERT_GE(shown.size(), 3);

    s.open();
    s.choose("Smith", "3/1/26", "3/31/26");
    s.click("Command3D2_0");
    ASSERT_EQ(s.printers.jobs().size(), 1u);
    std::vector<std::pair<QString, double>> printed;
    // Keeps the text items of one column, with their vertical places rounded.
    for (const RecordedItem& item : s.printers.jobs()[0].surface->itemsOf(Kind::Text))
        if (std::abs(item.place.x() * 2.4 - 6400) < 1e-6)
            printed.push_back({item.text, std::round(item.place.y() * 2.4)});
    // Only the first two shown lines print, each cut to thirty characters, the first one a fixed
    // step above the second.
    const std::vector<std::pair<QString, double>> expected = {{shown[0].left(30), 2030 - 150},
                                                              {shown[1].left(30), 2030}};
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(examination->toPlainText(), "THE PANEL'S OWN");
}

} // namespace
} // namespace formdesk::test
