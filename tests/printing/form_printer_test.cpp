// The print command and "Export as PDF..." of the real main window, printing
// on recording printers and writing real PDF files.
#include "core/printing/form_printer.h"
#include "core/printing/printer_choice.h"

#include "core/platform/fonts.h"
#include "core/printing/recording_surface.h"
#include "core/sheet/sheet.h"
#include "forms/forms.h"
#include "printing/printed_form.h"
#include "support/expected_messages.h"
#include "support/file_size_limit.h"
#include "support/gtest_value_printers.h"
#include "support/pdf_text.h"
#include "support/sqlite_fixture.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

using Kind = RecordedItem::Kind;

// Copies a shared expected question with another answer, so kReinsert or kSalmon can be answered
// Cancel in one test without changing them for the others.
ExpectedMessage answered(ExpectedMessage message, Answer answer)
{
    message.answer = answer;
    return message;
}

// The question asked when the printers report no default. Yes goes on to a file chooser for a PDF;
// No ends the command with nothing written.
ExpectedMessage noPrinter(const FormDefinition& form, Answer answer)
{
    return {"No printer is set up on this computer, or the printing system is not running, so "
            "nothing can be printed.\n\nDo you want to save the same pages as a PDF file instead?",
            form.caption, Buttons::YesNo, Icon::Warning, answer};
}

// Long enough to wrap in box 13, where the certificate test needs at least three shown lines.
QString ratings()
{
    return "AIRPLANE SINGLE ENGINE LAND AIRPLANE MULTIENGINE LAND INSTRUMENT AIRPLANE\nLIMITED TO "
           "CENTER THRUST";
}

// Both copies of the form share one page. Each entry and mark is looked for at its box's place and
// again kCopyHeight lower, and the back job carries the two pictures only.
TEST(FormPrinting, TheCertificatePrintsItsFrontThenAsksAndPrintsItsBack)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    Sheet& sheet = sheetOf(w);
    sheet.box(0).setText("2468013"); // hidden behind the picker, printed all the same
    sheet.box(1).setText("JANE DOE");
    sheet.box(13).setText(ratings());
    sheet.checkBox(0)->setChecked(true);
    sheet.placeCheckBox(0, 3007, 9001); // places keep their twips
    f.messages.expect(kReinsert);
    runCommand(w, "PrintForm");

    // Two jobs because kReinsert is answered OK: the front is a job of its own made before the
    // question, and the back follows it.
    ASSERT_EQ(f.printers.jobs().size(), 2u);
    const auto& front = f.printers.jobs()[0];
    EXPECT_EQ(front.printer, "Office printer");
    EXPECT_EQ(front.title, "Form 8060-4 front");
    EXPECT_TRUE(front.sent);
    EXPECT_TRUE(front.busyWhileDrawn);
    EXPECT_TRUE(front.busyWhenSent);
    const RecordingSurface& page = *front.surface;

    const auto pictures = page.itemsOf(Kind::Picture);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].place, kFirstCopy);
    EXPECT_EQ(pictures[1].place, kSecondCopy);
    // The face is drawn for the printer, a pixel for each printer pixel.
    EXPECT_EQ(pictures[0].pictureSize, QSize(3333, 2458));

    for (const double shift : {0.0, kCopyHeight}) {
        SCOPED_TRACE(shift);
        const QPointF down(0, shift);
        // The check mark is looked for at size 12, 20 above the point given to placeCheckBox.
        EXPECT_TRUE(printedAt(page, "X", onFirstCopy({3007, 9001}) + down - QPointF(0, 20), 12));
        EXPECT_TRUE(printedAt(page, "JANE DOE",
                              onFirstCopy({sheet.box(1).left(), sheet.box(1).top()}) + down, 10));
        EXPECT_TRUE(printedAt(page, "2468013",
                              onFirstCopy({sheet.box(0).left(), sheet.box(0).top()}) + down, 10));
        // The ratings box prints the lines it shows, one below the other.
        ASSERT_GE(sheet.box(13).lineCount(), 3);
        QPointF line = onFirstCopy({sheet.box(13).left(), sheet.box(13).top()}) + down;
        // Each next line is looked for where the one before it ends, using the height of the text
        // item printed for it, so the lines must stack one under the other.
        for (int k = 0; k < sheet.box(13).lineCount(); ++k) {
            const QString shown = sheet.box(13).textLine(k, 80);
            ASSERT_TRUE(printedAt(page, shown, line, 10)) << "line " << k;
            line.ry() += textAt(page, shown, line)->place.height();
        }
    }
    // A single end-of-document item shows the front went out as one finished document.
    EXPECT_EQ(page.itemsOf(Kind::EndDocument).size(), 1u);

    const auto& back = f.printers.jobs()[1];
    EXPECT_EQ(back.title, "Form 8060-4 back");
    EXPECT_TRUE(back.sent);
    const auto backPictures = back.surface->itemsOf(Kind::Picture);
    ASSERT_EQ(backPictures.size(), 2u);
    EXPECT_EQ(backPictures[0].place, kFirstCopy);
    EXPECT_EQ(backPictures[1].place, kSecondCopy);
    EXPECT_TRUE(textsOf(*back.surface).empty()); // no entries, no marks
}

TEST(FormPrinting, CancelBeforeTheBackLeavesTheFrontAlone)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    // Cancel at the reinsert question stops before the back is drawn, but the front job already
    // made stays.
    f.messages.expect(answered(kReinsert, Answer::Cancel));
    runCommand(w, "PrintForm");
    ASSERT_EQ(f.printers.jobs().size(), 1u);
    EXPECT_EQ(f.printers.jobs()[0].title, "Form 8060-4 front");
}

TEST(FormPrinting, TheDisapprovalAsksForSalmonPaperFirst)
{
    WindowFixture f(form8060_5());
    MainWindow& w = f.start();
    sheetOf(w).box(1).setText("JOHN ROE");
    // The salmon paper question comes before any job, so Cancel leaves no job at all.
    f.messages.expect(answered(kSalmon, Answer::Cancel));
    runCommand(w, "PrintForm");
    EXPECT_TRUE(f.printers.jobs().empty());

    f.messages.expect(kSalmon);
    runCommand(w, "PrintForm");
    ASSERT_EQ(f.printers.jobs().size(), 1u);
    const auto& job = f.printers.jobs()[0];
    EXPECT_EQ(job.title, "Form 8060-5");
    EXPECT_EQ(job.surface->itemsOf(Kind::Picture).size(), 2u);
    int names = 0;
    // The name is printed once on each of the two copies.
    for (const RecordedItem& text : textsOf(*job.surface))
        names += text.text == "JOHN ROE";
    EXPECT_EQ(names, 2);
}

TEST(FormPrinting, AJobThePrinterRefusesIsReportedAndEndsTheCommand)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    f.printers.refuse(QStringLiteral("The printer is not accepting jobs"));
    // The message names the job title, the printer and its reason, and the command ends there
    // without asking about the back.
    f.messages.expect({"\"Form 8060-4 front\" was not printed: the printer \"Office printer\" did "
                       "not take it (The printer is not accepting jobs).",
                       "Form 8060-4", Buttons::Ok, Icon::Critical});
    runCommand(w, "PrintForm"); // no question for the back
    ASSERT_EQ(f.printers.jobs().size(), 1u);
    EXPECT_FALSE(f.printers.jobs()[0].sent);
}

TEST(FormPrinting, WithoutAPrinterTheSamePagesCanBeSavedAsAPdf)
{
    if (pdftotextTool().isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    WindowFixture f(form8060_5());
    MainWindow& w = f.start();
    sheetOf(w).box(1).setText("JOHN ROE");
    // With no default printer the command offers a PDF instead of asking for paper.
    f.printers.defaultName.reset();

    // Answering No leads to neither a file dialog nor a job.
    f.messages.expect(noPrinter(form8060_5(), Answer::No));
    runCommand(w, "PrintForm"); // no paper question, no file dialog
    EXPECT_TRUE(f.files.proposed().empty());

    QTemporaryDir out;
    const QString file = out.filePath("roe.pdf");
    f.messages.expect(noPrinter(form8060_5(), Answer::Yes));
    f.files.answer(file);
    runCommand(w, "PrintForm");
    EXPECT_TRUE(f.printers.jobs().empty());
    // The PDF holds the same single page that would have printed, with the name on both copies.
    const PdfText pdf = readPdf(file);
    ASSERT_EQ(pdf.pages(), 1);
    EXPECT_EQ(pdf.wordsOf(0).count("ROE"), 2);
}

TEST(FormExport, TheCertificateFileHoldsTheFrontWithItsEntriesThenTheBack)
{
    if (pdftotextTool().isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    sheetOf(w).box(1).setText("JANE DOE");
    sheetOf(w).box(13).setText(ratings());
    QTemporaryDir out;
    const QString file = out.filePath("certificate.pdf");
    f.files.answer(file);
    runCommand(w, "ExportPdf");

    ASSERT_EQ(f.files.proposed().size(), 1u);
    // The applicant and the form's date, which the layout pass set to today.
    EXPECT_EQ(QFileInfo(f.files.proposed()[0]).fileName(), "Form 8060-4 JANE DOE 12-12-2026.pdf");
    EXPECT_TRUE(f.printers.jobs().empty());
    const PdfText pdf = readPdf(file);
    ASSERT_EQ(pdf.pages(), 2);
    // 612 by 792 points is a US Letter page.
    for (const QSizeF& size : pdf.pageSizes)
        EXPECT_EQ(size, QSizeF(612, 792));
    EXPECT_EQ(pdf.wordsOf(0).count("JANE"), 2);
    EXPECT_EQ(pdf.wordsOf(0).count("MULTIENGINE"), 2);
    EXPECT_TRUE(pdf.wordsOf(1).isEmpty()); // the back: pictures only
    // Nothing is left beside it.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"certificate.pdf"});
}

TEST(FormExport, AFileIsReplacedWholeAndKeepsItsPermissions)
{
    WindowFixture f(form8060_5());
    MainWindow& w = f.start();
    QTemporaryDir out;
    const QString file = out.filePath("old.pdf");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    // Owner read and write plus group read, a set the export must leave on the replaced file.
    const QFile::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QFile::setPermissions(file, kept);
    f.files.answer(file);
    runCommand(w, "ExportPdf");

    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
    EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              kept);
    // Only old.pdf is listed, so the writing left no other file behind.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.pdf"});
}

TEST(FormExport, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    WindowFixture f(form8060_5());
    MainWindow& w = f.start();
    QTemporaryDir out;
    const QString file = out.filePath("missing folder/form.pdf");
    f.files.answer(file);
    // The text is left empty here; only its start is checked below, once the question has been
    // asked.
    f.messages.expect({"", "Form 8060-5", Buttons::Ok, Icon::Critical, Answer::Ok, false});
    runCommand(w, "ExportPdf");
    ASSERT_EQ(f.messages.asked().size(), 1u);
    EXPECT_TRUE(f.messages.asked()[0].text.startsWith("The PDF file could not be saved as\n" +
                                                      QDir::toNativeSeparators(file)));
    EXPECT_TRUE(QDir(out.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
}

// The disk fills up while the form is written: the file the user chose keeps
// its old bytes, the message names it and why, and no part file is left.
TEST(FormExport, AFullDiskLeavesTheOldFileAndIsTold)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    QTemporaryDir out;
    const QString file = out.filePath("certificate.pdf");
    const QByteArray old = "%PDF-1.4 an earlier export";
    writeBytes(file, old);
    f.files.answer(file);
    f.messages.expect({"The PDF file could not be saved as\n" + QDir::toNativeSeparators(file) +
                           "\n\nFile too large.",
                       "Form 8060-4", Buttons::Ok, Icon::Critical, Answer::Ok});
    {
        // The limit holds only inside this block. Writing the export past 4096 bytes fails, and
        // the message reports it as File too large.
        const FileSizeLimit limit(4096);
        runCommand(w, "ExportPdf");
    }
    EXPECT_EQ(f.messages.asked().size(), 1u);
    // The chosen file still has its earlier bytes and is the only file, so the failed write left
    // neither a partial file nor a changed one.
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"certificate.pdf"});
}

TEST(FormExport, CancelInTheFileDialogWritesNothing)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    // nullopt stands for Cancel in the file dialog: a name was still proposed, but nothing is
    // written or printed.
    f.files.answer(std::nullopt);
    runCommand(w, "ExportPdf");
    EXPECT_EQ(f.files.proposed().size(), 1u);
    EXPECT_TRUE(f.printers.jobs().empty());
}

// Answers OK and notes whether the hourglass showed while it waited.
class PointerWatchingMessages final : public MessageBoxes {
public:
    // Records, for each question, whether RecordingPrinters showed the busy pointer when it was
    // asked, and answers OK so printing goes on.
    Answer ask(const QString&, const QString&, Buttons, Icon) override
    {
        busyWhileAsked.push_back(RecordingPrinters::busy());
        return Answer::Ok;
    }
    std::vector<bool> busyWhileAsked;
};

// FormPrinter is built on its own over a bare sheet, with no main window. The reinsert question is
// asked once while the pointer is normal, each of the two jobs is busy while drawn and when sent,
// and the busy pointer is gone afterwards.
TEST(FormPrinting, TheHourglassShowsWhilePagesAreSentAndNotWhileAQuestionWaits)
{
    QWidget window;
    Sheet sheet(form8060_4(), QPixmap(1092, 847), &window);
    PointerWatchingMessages messages;
    ScriptedChoosers files;
    RecordingPrinters printers;
    FixedClock clock(QDate(2026, 12, 12));
    // Printer choice over the recording printers, kept under the form's program name.
    PrinterChoice choice(printers, form8060_4().programName);
    FormPrinter printer(form8060_4(), sheet, QString(), {messages, files, choice, clock}, nullptr);
    printer.printForm();

    EXPECT_EQ(messages.busyWhileAsked, std::vector<bool>{false});
    ASSERT_EQ(printers.jobs().size(), 2u);
    for (const auto& job : printers.jobs())
        EXPECT_TRUE(job.busyWhileDrawn && job.busyWhenSent);
    EXPECT_FALSE(RecordingPrinters::busy());
}

} // namespace
} // namespace formdesk::test
