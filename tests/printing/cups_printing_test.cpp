// The real path: the programs' own printers hand a form and a summary page to
// a CUPS queue. tests/e2e/cups_print.sh runs this against a queue whose
// cups-pdf backend writes the pages into PDF files, names the queue in
// FORMDESK_CUPS_QUEUE and makes it this process's default printer through the
// PRINTER environment variable, and then checks the files.
// tests/e2e/cups_chosen_printer.sh runs the chosen printer's test with a
// second such queue, named in FORMDESK_CUPS_CHOSEN_QUEUE, and checks which
// queue completed each job.
#include "core/platform/user_settings.h"
#include "core/printing/system_printers.h"
#include "core/sheet/sheet.h"
#include "core/shell/main_window.h"
#include "forms/forms.h"
#include "support/fixed_clock.h"
#include "support/program_folder.h"
#include "support/scripted_choosers.h"
#include "support/scripted_messages.h"
#include "support/window_commands.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

TEST(CupsPrinting, AFormAndASummaryPageReachTheDefaultQueue)
{
    const QString queue = qEnvironmentVariable("FORMDESK_CUPS_QUEUE");
    if (queue.isEmpty())
        GTEST_SKIP() << "runs from tests/e2e/cups_print.sh against a cups-pdf queue";
    EXPECT_EQ(SystemPrinters().defaultPrinter(), queue);

    TemporaryProgramFolder folder;
    folder.exec("8060Sum.MDB", "INSERT INTO Activity (Examiner, Designation, ExamDate, AppName,"
                               " AirType, ExamKind, Result, FltHrs) VALUES ('SMITH', 'DPE-1',"
                               " '2026-03-04', 'JANE DOE', 'C172', 'PRIVATE PILOT', 'Y', 1.2)");
    ScriptedMessages messages;
    ScriptedChoosers files;
    FixedClock clock(QDate(2026, 12, 12));
    // No printers given: the window prints on the system's.
    MainWindow window(form8060_4(), Seams{messages, clock, ProgramFolder(folder.path()), files});
    window.load();
    window.resize(900, 700);
    window.show();
    QApplication::processEvents();

    sheetOf(window).box(1).setText("JANE DOE");
    sheetOf(window).box(13).setText("AIRPLANE SINGLE ENGINE LAND");
    messages.expect({"Press OK to start printing back or Cancel to abort" + QString(32, u' '),
                     "After front side of form finishes printing, re-insert form",
                     Buttons::OkCancel, Icon::None, Answer::Ok});
    actionOf(window, "PrintForm")->trigger();
    EXPECT_TRUE(messages.scriptDone());

    actionOf(window, "PrintSummary")->trigger();
    window.findChild<QComboBox*>("Combo2")->setEditText("SMITH");
    window.findChild<QLineEdit*>("Text4_0")->setText("3/1/26");
    window.findChild<QLineEdit*>("Text4_1")->setText("3/31/26");
    QTest::mouseClick(window.findChild<QPushButton*>("Command3D2_0"), Qt::LeftButton);
    EXPECT_FALSE(window.findChild<QWidget*>("SSPanel1")->isVisible()); // printed
}

// Solbray prints one job a print: on the queue chosen in the list, in this
// window and in one started anew; then, that choice gone from the computer,
// on the default queue after a word.
TEST(CupsPrinting, TheChosenQueueReceivesTheJobsAndAQueueGoneFallsBackToTheDefault)
{
    const QString queue = qEnvironmentVariable("FORMDESK_CUPS_QUEUE");
    const QString chosen = qEnvironmentVariable("FORMDESK_CUPS_CHOSEN_QUEUE");
    if (queue.isEmpty() || chosen.isEmpty())
        GTEST_SKIP() << "runs from tests/e2e/cups_chosen_printer.sh against two cups-pdf queues";
    const FormDefinition& form = form8060_5();
    userSettings(form.programName).clear();
    TemporaryProgramFolder folder;
    ScriptedMessages messages;
    ScriptedChoosers files;
    FixedClock clock(QDate(2026, 12, 12));
    enum class Choose { InTheList, AsKept };
    // A new window, the print command, and the printer named under the question.
    const auto printOnce = [&](Choose choose, const QString& printerLine) {
        MainWindow window(form, Seams{messages, clock, ProgramFolder(folder.path()), files});
        window.load();
        window.show();
        waitForTheWholeFileCheck(window);
        waitForTheList(window);
        if (choose == Choose::InTheList) {
            actionOf(window, "ChoosePrinter")->trigger();
            auto* list = window.findChild<QListWidget*>("PrinterList");
            ASSERT_NE(list, nullptr);
            const auto items = list->findItems(chosen, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << "the chosen queue is listed as it is";
            list->setCurrentItem(items.front());
            QTest::mouseClick(window.findChild<QPushButton*>("ChoosePrinterOk"), Qt::LeftButton);
        }
        sheetOf(window).box(1).setText("JANE DOE");
        const QString line = printerLine.isEmpty() ? QString() : "\nPrinter: " + printerLine;
        messages.expect({"Press OK to continue" + line, "Place salmon colored paper in printer",
                         Buttons::OkCancel, Icon::None, Answer::Ok});
        actionOf(window, "PrintForm")->trigger();
        EXPECT_TRUE(messages.scriptDone());
        window.endProgram(MainWindow::Positions::Discard);
    };
    printOnce(Choose::InTheList, chosen);
    printOnce(Choose::AsKept, chosen); // read back by a new window
    userSettings(form.programName).setValue("Printer", "FormDeskNoSuchQueue");
    messages.expect({"The printer \"FormDeskNoSuchQueue\" chosen for this program is no longer "
                     "set up on this computer.\n\nThis and the next prints go to the default "
                     "printer \"" +
                         queue + "\". File > Choose Printer... chooses another.",
                     form.caption, Buttons::Ok, Icon::Warning});
    printOnce(Choose::AsKept, QString());
    userSettings(form.programName).clear();
}

} // namespace
} // namespace formdesk::test
