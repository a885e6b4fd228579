// Check Form and Check Before Printing in the real main window: the findings
// told, the boxes marked, the setting kept, and printing held back or not.
#include "core/sheet/sheet.h"
#include "forms/forms.h"
#include "support/expected_messages.h"
#include "support/window_commands.h"
#include "support/window_fixture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace formdesk::test {
namespace {

const QString kEmpty18 = "Empty (a complete certificate needs them): EXAMINER'S DESIGNATION NO. "
                         "OR INSPECTOR'S REG. NO.";
const QString kTooYoung = "Age 16 on the date of issuance (DATE OF BIRTH, X. DATE OF ISSUANCE): "
                          "the private pilot certificate (IX. PRIVILEGES) needs 17 (14 CFR "
                          "61.103).";
const QString kNoAreas = "Empty (the areas to be examined again upon reapplication): UPON "
                         "REAPPLICATION YOU WILL BE REEXAMINED ON THE FOLLOWING.";

enum Choice { PrintAnyway = 0, GoBack = 1 };

ExpectedMessage beforePrinting(const QString& findings, Choice choice)
{
    ExpectedMessage m{"The FAA may return this form:\n\n" + findings, "Before printing",
                      Buttons::Ok, Icon::Warning};
    m.choices = {"Print anyway", "Go back"};
    m.chosen = choice;
    m.leavesByDefault = true;
    return m;
}

void fill(Sheet& sheet, const std::vector<std::pair<int, QString>>& boxes)
{
    for (const auto& [box, text] : boxes)
        sheet.box(box).setText(text);
}

// A new certificate complete but for the examiner's number, for an
// applicant a day short of 17; the layout pass put today's date in box 16.
void fillYoungApplicant(Sheet& sheet)
{
    fill(sheet, {{1, "JOHN Q DOE"},
                 {2, "1420 N OLIVER ST"},
                 {3, "WICHITA, KS 67208"},
                 {5, "12-13-2009"},
                 {6, "71"},
                 {7, "185"},
                 {8, "BRN"},
                 {9, "BLU"},
                 {10, "M"},
                 {11, "USA"},
                 {12, "PRIVATE PILOT"},
                 {13, "AIRPLANE SINGLE-ENGINE LAND"},
                 {17, "MARTIN R HALVERSEN"}});
}

void fillCompleteNotice(Sheet& sheet)
{
    fill(sheet, {{1, "KEVIN T MARSH"},
                 {2, "2210 W 13TH ST N"},
                 {3, "WICHITA, KS 67203"},
                 {8, "CESSNA 152"},
                 {12, "PRIVATE PILOT"},
                 {13, "STEEP TURNS"},
                 {14, "12-12-2026"},
                 {15, "MARTIN R HALVERSEN"},
                 {16, "CE07-1193"}});
}

std::vector<int> markedBoxes(const Sheet& sheet)
{
    std::vector<int> marked;
    for (const EntryBox* box : sheet.boxes())
        if (box->isMarked())
            marked.push_back(box->index());
    return marked;
}

// Each test starts and ends with the setting as a new user has it.
class FormAdvice : public ::testing::Test {
protected:
    void SetUp() override { forget(); }
    void TearDown() override { forget(); }
    static void forget()
    {
        for (const FormDefinition* form : {&form8060_4(), &form8060_5()})
            QSettings(QSettings::UserScope, "formdesk", form->programName).clear();
    }
    static void checkBeforePrinting(MainWindow& w)
    {
        QAction* item = actionOf(w, "CheckBeforePrinting");
        if (!item->isChecked())
            item->trigger();
    }
};

TEST_F(FormAdvice, CheckFormListsTheFindingsAndMarksTheBoxesTheyName)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    Sheet& sheet = sheetOf(w);
    fillYoungApplicant(sheet);
    f.messages.expect({kTooYoung + "\n" + kEmpty18, "Check Form", Buttons::Ok, Icon::Warning});
    runCommand(w, "CheckForm");
    EXPECT_EQ(markedBoxes(sheet), (std::vector<int>{5, 12, 16, 18}));
    QWidget* birth = sheet.box(5).widget();
    EXPECT_EQ(birth->toolTip(), kTooYoung);
    EXPECT_EQ(birth->accessibleDescription(), kTooYoung);
    EXPECT_TRUE(birth->whatsThis().contains("not the regulation's"));
    EXPECT_EQ(sheet.box(18).widget()->accessibleDescription(), kEmpty18);

    // Typing in a box takes its mark away and gives its caption back.
    QTest::keyClicks(sheet.box(18).widget(), "CE07-1193");
    EXPECT_EQ(markedBoxes(sheet), (std::vector<int>{5, 12, 16}));
    EXPECT_EQ(sheet.box(18).widget()->accessibleDescription(),
              "EXAMINER'S DESIGNATION NO. OR INSPECTOR'S REG. NO.");
    EXPECT_TRUE(sheet.box(18).widget()->toolTip().isEmpty());

    // Checked again, what is still true is told and marked anew.
    sheet.box(18).setText("");
    f.messages.expect({kTooYoung + "\n" + kEmpty18, "Check Form", Buttons::Ok, Icon::Warning});
    runCommand(w, "CheckForm");
    EXPECT_EQ(markedBoxes(sheet), (std::vector<int>{5, 12, 16, 18}));

    // A new form: every mark goes, that of the box that stays empty too.
    runCommand(w, "New");
    EXPECT_TRUE(markedBoxes(sheet).empty());
    EXPECT_EQ(birth->accessibleDescription(), "DATE OF BIRTH");
}

TEST_F(FormAdvice, ACompleteFormHasNothingToReport)
{
    WindowFixture f(form8060_5());
    MainWindow& w = f.start();
    fillCompleteNotice(sheetOf(w));
    f.messages.expect({"Nothing to report.", "Check Form", Buttons::Ok, Icon::Information});
    runCommand(w, "CheckForm");
    EXPECT_TRUE(markedBoxes(sheetOf(w)).empty());
}

// A new form or a stored one shown is another record: the marks of the one
// before go, those of empty boxes too. Printed again unchanged, its old date is
// no finding.
TEST_F(FormAdvice, MarksGoWhenAnotherFormIsShown)
{
    WindowFixture f(form8060_5());
    f.folder.exec(f.form.formsDatabase,
                  "INSERT INTO Certificates (AppName, AppAddress, AppCSZ, AppAC, AuthRating, "
                  "AppArea, Issued, Examiner, Designation) VALUES ('A', 'B', 'C', 'D', 'E', 'F', "
                  "'02-09-2001', 'G', 'H')");
    MainWindow& w = f.start();
    const auto checkWithoutAreas = [&] {
        fillCompleteNotice(sheetOf(w));
        sheetOf(w).box(13).setText("");
        f.messages.expect({kNoAreas, "Check Form", Buttons::Ok, Icon::Warning});
        runCommand(w, "CheckForm");
        EXPECT_EQ(markedBoxes(sheetOf(w)), std::vector<int>{13});
    };
    checkWithoutAreas();
    runCommand(w, "New"); // box 13 stays empty, and is another form's
    EXPECT_TRUE(markedBoxes(sheetOf(w)).empty());

    checkWithoutAreas();
    f.messages.expect({"Press OK to abandon new form and move to first form", "New form not saved",
                       Buttons::OkCancel, Icon::Critical, Answer::Ok});
    runCommand(w, "FirstForm");
    EXPECT_TRUE(markedBoxes(sheetOf(w)).empty());
    f.messages.expect({"Nothing to report.", "Check Form", Buttons::Ok, Icon::Information});
    runCommand(w, "CheckForm");
}

TEST_F(FormAdvice, CheckBeforePrintingIsOffAtFirstAndKeptForTheUser)
{
    {
        WindowFixture f(form8060_5());
        MainWindow& w = f.start();
        QAction* item = actionOf(w, "CheckBeforePrinting");
        EXPECT_TRUE(item->isCheckable());
        EXPECT_FALSE(item->isChecked());
        item->trigger();
    }
    WindowFixture f(form8060_5());
    MainWindow& w = f.start();
    EXPECT_TRUE(actionOf(w, "CheckBeforePrinting")->isChecked());
    // Each program has its own.
    WindowFixture other(form8060_4());
    EXPECT_FALSE(actionOf(other.start(), "CheckBeforePrinting")->isChecked());
}

// The question comes before the certificate's front side and only once;
// Go back prints nothing and leaves the boxes marked.
TEST_F(FormAdvice, GoBackPrintsNothingAndPrintAnywayPrintsAsEver)
{
    WindowFixture f(form8060_4());
    MainWindow& w = f.start();
    checkBeforePrinting(w);
    fillYoungApplicant(sheetOf(w));
    const QString findings = kTooYoung + "\n" + kEmpty18;

    f.messages.expect(beforePrinting(findings, GoBack));
    runCommand(w, "PrintForm");
    EXPECT_TRUE(f.printers.jobs().empty());
    EXPECT_EQ(markedBoxes(sheetOf(w)), (std::vector<int>{5, 12, 16, 18}));

    f.messages.expect(beforePrinting(findings, GoBack));
    runCommand(w, "ExportPdf");
    EXPECT_TRUE(f.files.proposed().empty());

    f.messages.expect(beforePrinting(findings, PrintAnyway));
    f.messages.expect(kReinsert);
    runCommand(w, "PrintForm");
    ASSERT_EQ(f.printers.jobs().size(), 2u);
    EXPECT_EQ(f.printers.jobs()[0].title, "Form 8060-4 front");
    EXPECT_EQ(f.printers.jobs()[1].title, "Form 8060-4 back");
}

TEST_F(FormAdvice, TheQuestionComesBeforeTheSalmonPaper)
{
    WindowFixture f(form8060_5());
    MainWindow& w = f.start();
    checkBeforePrinting(w);
    fillCompleteNotice(sheetOf(w));
    sheetOf(w).box(13).setText("");
    f.messages.expect(beforePrinting(kNoAreas, PrintAnyway));
    f.messages.expect(kSalmon);
    runCommand(w, "PrintForm");
    EXPECT_EQ(f.printers.jobs().size(), 1u);
}

// With the setting off, or nothing to tell, Print asks what it always asked.
TEST_F(FormAdvice, WithoutTheSettingOrWithoutFindingsPrintAsksNothingMore)
{
    WindowFixture f(form8060_5());
    MainWindow& w = f.start();
    f.messages.expect(kSalmon); // an empty notice, not checked
    runCommand(w, "PrintForm");
    EXPECT_TRUE(markedBoxes(sheetOf(w)).empty());

    checkBeforePrinting(w);
    fillCompleteNotice(sheetOf(w));
    f.messages.expect(kSalmon);
    runCommand(w, "PrintForm");
    EXPECT_EQ(f.printers.jobs().size(), 2u);
}

} // namespace
} // namespace formdesk::test
