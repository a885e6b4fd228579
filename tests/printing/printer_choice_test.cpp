// A printer of the user's own choice for each program, and the print preview,
// through the real main window on recording printers.
#include "core/platform/user_settings.h"
#include "core/printing/print_preview.h"
#include "core/printing/recording_surface.h"
#include "core/sheet/sheet.h"
#include "forms/forms.h"
#include "support/both_forms.h"
#include "support/expected_messages.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <set>

namespace formdesk::test {
namespace {

const QString kSalmonPrinter = "Salmon printer";

// The paper question of the form (Solbray's paper, Varnick's sheet put
// back), answered OK, naming the printer when the user chose it.
ExpectedMessage paperQuestion(const FormDefinition& form, const std::optional<QString>& chosen)
{
    ExpectedMessage question = form.back ? kReinsert : kSalmon;
    if (chosen)
        question.text += "\nPrinter: " + *chosen;
    return question;
}

int pagesOf(const RecordingSurface& surface)
{
    std::set<std::pair<int, int>> pages;
    for (const RecordedItem& item : surface.items())
        if (item.kind != RecordedItem::Kind::EndDocument)
            pages.insert({item.document, item.page});
    return static_cast<int>(pages.size());
}

int pagesSent(const RecordingPrinters& printers)
{
    int pages = 0;
    for (const RecordingPrinters::Job& job : printers.jobs())
        pages += job.sent ? pagesOf(*job.surface) : 0;
    return pages;
}

// Each test starts and ends with no printer chosen, as for a new user.
void forgetChoices()
{
    for (const FormDefinition* form : {&form8060_4(), &form8060_5()})
        userSettings(form->programName).clear();
}

struct Desk : WindowFixture {
    explicit Desk(const FormDefinition& definition) : WindowFixture(definition)
    {
        printers.names = {"Office printer", kSalmonPrinter, "Tray 2"};
        start();
        sheetOf(*window).box(1).setText("JANE DOE");
    }

    QListWidget& list() const { return partOf<QListWidget>(*window, "PrinterList"); }
    QStringList listed() const
    {
        QStringList items;
        for (int i = 0; i < list().count(); ++i)
            items << list().item(i)->text();
        return items;
    }
    void openChoice() const { runCommand(*window, "ChoosePrinter"); }
    void choose(const QString& printer) const
    {
        openChoice();
        const auto found = list().findItems(printer, Qt::MatchStartsWith);
        ASSERT_EQ(found.size(), 1);
        list().setCurrentItem(found.front());
        clickButton(*window, "ChoosePrinterOk");
    }
    // The print command with its paper question answered OK; the printers
    // of its jobs.
    QStringList print(const std::optional<QString>& named)
    {
        const size_t before = printers.jobs().size();
        messages.expect(paperQuestion(form, named));
        runCommand(*window, "PrintForm");
        EXPECT_TRUE(messages.scriptDone());
        QStringList used;
        for (size_t i = before; i < printers.jobs().size(); ++i)
            used << printers.jobs()[i].printer;
        return used;
    }
    QStringList allOn(const QString& printer) const
    {
        return QStringList(form.back ? 2 : 1, printer);
    }
    // The preview showing; a closed one goes a while later.
    PrintPreview* preview() const
    {
        for (PrintPreview* shown : window->findChildren<PrintPreview*>("PrintPreview"))
            if (shown->isVisible())
                return shown;
        return nullptr;
    }
};

class ChosenPrinter : public ::testing::TestWithParam<const FormDefinition*> {
protected:
    void SetUp() override { forgetChoices(); }
    void TearDown() override { forgetChoices(); }
};
FORMDESK_FOR_BOTH_FORMS(ChosenPrinter);

// The list shows the computer's printers, the default marked and chosen
// until the user chooses another.
TEST_P(ChosenPrinter, TheChosenPrinterTakesEveryJobAndIsNamedUnderThePaperQuestion)
{
    Desk d(*GetParam());
    d.openChoice();
    EXPECT_EQ(d.listed(), QStringList({"Office printer (default)", kSalmonPrinter, "Tray 2"}));
    EXPECT_EQ(d.list().currentItem()->text(), "Office printer (default)");
    EXPECT_EQ(d.list().accessibleName(), "Printers of this computer");
    for (const char* button : {"ChoosePrinterOk", "UseDefaultPrinter", "ChoosePrinterCancel"})
        EXPECT_FALSE(partOf<QPushButton>(*d.window, button).accessibleName().isEmpty()) << button;
    clickButton(*d.window, "ChoosePrinterCancel");
    EXPECT_EQ(d.print(std::nullopt), d.allOn("Office printer")); // no choice: as ever

    d.choose(kSalmonPrinter);
    EXPECT_EQ(d.print(kSalmonPrinter), d.allOn(kSalmonPrinter));

    // The choice shows when the list opens again; the default printer comes back.
    d.openChoice();
    EXPECT_EQ(d.list().currentItem()->text(), kSalmonPrinter);
    clickButton(*d.window, "UseDefaultPrinter");
    EXPECT_EQ(d.print(std::nullopt), d.allOn("Office printer"));
}

// Kept per user and program: a window started anew prints where the last
// one was told to, while the other program keeps its own printer.
TEST_P(ChosenPrinter, TheChoiceSurvivesARestartAndStaysWithItsProgram)
{
    const FormDefinition& other = GetParam() == &form8060_4() ? form8060_5() : form8060_4();
    {
        Desk d(*GetParam());
        d.choose(kSalmonPrinter);
    }
    Desk again(*GetParam());
    EXPECT_EQ(again.print(kSalmonPrinter), again.allOn(kSalmonPrinter));
    Desk otherProgram(other);
    EXPECT_EQ(otherProgram.print(std::nullopt), otherProgram.allOn("Office printer"));
}

TEST_P(ChosenPrinter, AChosenPrinterRemovedMeanwhileFallsBackToTheDefaultWithAWord)
{
    Desk d(*GetParam());
    d.choose(kSalmonPrinter);
    d.printers.names.removeAll(kSalmonPrinter);
    d.messages.expect({"The printer \"Salmon printer\" chosen for this program is no longer set up "
                       "on this computer.\n\nThis and the next prints go to the default printer "
                       "\"Office printer\". File > Choose Printer... chooses another.",
                       d.form.caption, Buttons::Ok, Icon::Warning});
    EXPECT_EQ(d.print(std::nullopt), d.allOn("Office printer"));
    // Said once: the next print goes to the default without a word.
    EXPECT_EQ(d.print(std::nullopt), d.allOn("Office printer"));
}

// A printing system that is not running lists no printer: the choice is
// kept for when it runs again, and the list cannot be opened.
TEST_P(ChosenPrinter, WithoutPrintersTheChoiceIsKeptAndTheListTellsWhy)
{
    Desk d(*GetParam());
    d.choose(kSalmonPrinter);
    d.printers.names.clear();
    d.printers.defaultName.reset();
    d.messages.expect({"No printer is set up on this computer, or the printing system is not "
                       "running, so no printer can be chosen.",
                       "Choose Printer", Buttons::Ok, Icon::Warning});
    d.openChoice();
    EXPECT_EQ(d.window->findChild<QWidget*>("ChoosePrinter"), nullptr);
    EXPECT_TRUE(d.messages.scriptDone());
    d.printers.names = {kSalmonPrinter};
    EXPECT_EQ(d.print(kSalmonPrinter), d.allOn(kSalmonPrinter));
}

// The preview holds the pages Print sends, and its Print button is the print
// command: its question, and Varnick's two jobs with the put-back question
// between them. It needs no printer.
TEST_P(ChosenPrinter, ThePreviewShowsThePagesThatPrintSendsAndPrintsThem)
{
    Desk d(*GetParam());
    d.choose(kSalmonPrinter);
    runCommand(*d.window, "PrintPreview");
    QPointer<PrintPreview> preview = d.preview();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->pageCount(), d.form.back ? 2 : 1);
    for (const char* button :
         {"PreviewPrint", "PreviewZoomIn", "PreviewZoomOut", "PreviewWholePages", "PreviewClose"})
        EXPECT_FALSE(partOf<QPushButton>(*preview, button).accessibleName().isEmpty()) << button;

    d.messages.expect(paperQuestion(d.form, kSalmonPrinter));
    clickButton(*preview, "PreviewPrint");
    EXPECT_TRUE(d.messages.scriptDone());
    EXPECT_TRUE(!preview || !preview->isVisible());
    EXPECT_EQ(pagesSent(d.printers), d.form.back ? 2 : 1);

    d.printers.names.clear();
    d.printers.defaultName.reset();
    runCommand(*d.window, "PrintPreview");
    ASSERT_NE(d.preview(), nullptr);
    EXPECT_EQ(d.preview()->pageCount(), d.form.back ? 2 : 1);
}

// With Check Before Printing on, the preview's Print asks the checks first,
// and Go back prints nothing.
TEST_P(ChosenPrinter, ThePreviewsPrintAsksTheChecksBeforePrinting)
{
    Desk d(*GetParam());
    QAction* checks = actionOf(*d.window, "CheckBeforePrinting");
    if (!checks->isChecked())
        checks->trigger();
    runCommand(*d.window, "PrintPreview");
    ASSERT_NE(d.preview(), nullptr);
    ExpectedMessage findings{QString(), "Before printing", Buttons::Ok, Icon::Warning};
    findings.checkText = false; // the findings of a form with only a name
    findings.choices = {"Print anyway", "Go back"};
    findings.chosen = 1;
    findings.leavesByDefault = true;
    d.messages.expect(findings);
    clickButton(*d.preview(), "PreviewPrint");
    EXPECT_TRUE(d.messages.scriptDone());
    EXPECT_TRUE(d.printers.jobs().empty());
}

// Print Summary's preview: as many pages as Continue prints, and its Print
// is Continue.
class SummaryPreview : public ::testing::Test {
protected:
    void SetUp() override { forgetChoices(); }
    void TearDown() override { forgetChoices(); }
};

TEST_F(SummaryPreview, ShowsThePagesContinuePrintsAndPrintsThem)
{
    Desk d(form8060_4());
    for (int n = 1; n <= 16; ++n)
        d.folder.exec("8060Sum.MDB",
                      QString("INSERT INTO Activity (Examiner, Designation, ExamDate, AppName, "
                              "AirType, ExamKind, Result) VALUES ('Smith', 'DPE-1', '2026-01-%1', "
                              "'APPLICANT %1', 'C172', 'PRIVATE PILOT', 'Y')")
                          .arg(n, 2, 10, QChar('0')));
    d.choose("Tray 2");
    runCommand(*d.window, "PrintSummary");
    partOf<QComboBox>(*d.window, "Combo2").setEditText("Smith");
    partOf<QLineEdit>(*d.window, "Text4_0").setText("1/1/26");
    partOf<QLineEdit>(*d.window, "Text4_1").setText("1/31/26");
    clickButton(*d.window, "Command3D2_3");
    QPointer<PrintPreview> preview = d.preview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->pageCount(), 2);

    clickButton(*preview, "PreviewPrint");
    EXPECT_EQ(pagesSent(d.printers), 2);
    for (const RecordingPrinters::Job& job : d.printers.jobs())
        EXPECT_EQ(job.printer, "Tray 2");
    EXPECT_FALSE(partOf<QWidget>(*d.window, "SSPanel1").isVisible()); // printed
}

} // namespace
} // namespace formdesk::test
